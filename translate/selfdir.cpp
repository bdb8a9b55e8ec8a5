#include "translate/selfdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string_view>

namespace {

std::string dirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  // For "/korun" the cut would leave an empty text, which callers take as unknown.
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool listHas(std::string_view list, std::string_view item) {
  while (true) {
    size_t colon = list.find(':');
    if (list.substr(0, colon) == item) return true;
    if (colon == std::string_view::npos) return false;
    list.remove_prefix(colon + 1);
  }
}

// An unset PATH means the shell's default search list, which must survive.
std::string currentPath() {
  if (const char* p = getenv("PATH")) return p;
  size_t n = confstr(_CS_PATH, nullptr, 0);
  std::string path(n, '\0');
  if (n > 0) confstr(_CS_PATH, path.data(), n);
  // confstr counts the terminating zero, which must not end up inside the list.
  path.resize(n > 0 ? n - 1 : 0);
  return path;
}

void appendToList(const char* name, std::string list, const std::string& item) {
  if (listHas(list, item)) return;
  // An empty element would mean the current directory.
  list = list.empty() ? item : list + ":" + item;
  setenv(name, list.c_str(), 1);
}

// The folder that holds vesk1.c for the executables in dir: dir/vesk1 in
// the build tree, else the installed one, VESK_LIBRARY_FROM_BIN from dir
// (the install layout, top-level CMakeLists.txt). korun/cached.c chooses
// alike.
std::string libraryDir(const std::string& dir) {
  const std::string beside = dir + "/vesk1";
  struct stat st;
  if (stat(beside.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return beside;
  return dir + "/" VESK_LIBRARY_FROM_BIN;
}

}  // namespace

std::string selfDir(const char* argv0) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) return dirOf(std::string(buf, static_cast<size_t>(n)));
  // A bare name was found through PATH; realpath would wrongly look for it in the current
  // directory.
  if (argv0 && std::string_view(argv0).find('/') != std::string_view::npos) {
    if (char* real = realpath(argv0, nullptr)) {
      std::string dir = dirOf(real);
      free(real);
      return dir;
    }
  }
  return "";
}

void prepareChildEnvironment(const char* argv0) {
  const std::string dir = selfDir(argv0);
  if (dir.empty()) return;
  appendToList("PATH", currentPath(), dir);
  const char* include = getenv("C_INCLUDE_PATH");
  appendToList("C_INCLUDE_PATH", include ? include : "", libraryDir(dir));
}
