// korun SOURCE: translates SOURCE with kox0, compiles it with gcc and keeps
// the executable in ./cache beside a copy of the source. While the source is
// byte for byte the copy and the executable is there, the cached executable
// runs at once. The exit status is the program's.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "cli/info_option.h"
#include "translate/compilecommand.h"
#include "translate/selfdir.h"
#include "translate/shellquote.h"

namespace {

// Only this much of the source and of the copy is compared and stored.
constexpr size_t kContentMax = 16 * 1024 * 1024;
// The name buffer holds "cache/", the argument and a terminating zero (which
// sizeof counts).
constexpr size_t kNameBuffer = 1024;
constexpr size_t kArgumentMax = kNameBuffer - sizeof("cache/");
static_assert(kArgumentMax == 1017);

constexpr const char* kCacheDir = "cache";

constexpr const char* kUsage =
    "usage: korun SOURCE\n"
    "  Translates SOURCE (crepl's loose C) with kox0, builds it with gcc into\n"
    "  ./cache (which must exist: mkdir cache) and runs it; while SOURCE is\n"
    "  unchanged the cached program runs at once. The status is the program's.\n"
    "  --help, -h  this text;  --version  the version\n";

// Several paths can share one entry: demo/ball.c and demo_ball.c both give
// cache/demo_ball.c.
std::string cachePath(std::string_view argument) {
  std::string path = "cache/";
  for (char c : argument) {
    path += (c == '/' || c == ':' || c == '\\') ? '_' : c;
  }
  return path;
}

std::string exePath(const std::string& cache) { return cache + ".exe"; }

struct Content {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
  bool readError = false;  // a directory opens but does not read
};

// Up to kContentMax bytes of an open file; the buffer is left uninitialised
// so that a small file touches only the pages it fills.
Content readContent(FILE* f) {
  Content c{std::unique_ptr<char[]>(new char[kContentMax]), 0};
  c.size = fread(c.bytes.get(), 1, kContentMax, f);
  c.readError = ferror(f) != 0;
  return c;
}

bool fileOpens(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  fclose(f);
  return true;
}

bool sameAsCopy(const Content& source, const std::string& cache) {
  FILE* f = fopen(cache.c_str(), "rb");
  if (!f) return false;
  Content copy = readContent(f);
  fclose(f);
  return !copy.readError && copy.size == source.size && memcmp(copy.bytes.get(), source.bytes.get(), source.size) == 0;
}

// The command's status as a shell reports it: its exit status, or 128 plus
// the number of the signal that ended it.
int runCommand(const std::string& command) {
  int status = std::system(command.c_str());
  if (status == -1) return 1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// The program replaces korun, so a cached run costs no shell and no extra
// process; its caller sees the program's own status (128 plus the signal
// number, as shells report it, when it was killed).
int runExecutable(const std::string& exe) {
  const std::string path = "./" + exe;
  fflush(nullptr);
  execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
  fprintf(stderr, "korun: cannot run %s: %s\n", path.c_str(), strerror(errno));
  return 127;
}

bool writeCopy(const Content& source, const std::string& cache) {
  FILE* f = fopen(cache.c_str(), "wb");
  if (!f) return false;
  bool written = fwrite(source.bytes.get(), 1, source.size, f) == source.size;
  return fclose(f) == 0 && written;
}

bool cacheDirExists() {
  struct stat st;
  return stat(kCacheDir, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  if (answerInfoOption(argc, argv, "korun", kUsage)) return 0;
  if (argc < 2) {
    printUsageLine(kUsage);
    return 1;
  }
  std::string_view argument = argv[1];
  if (argument.size() > kArgumentMax) {
    fprintf(stderr, "korun: the source path is longer than %zu characters\n", kArgumentMax);
    return 1;
  }
  const std::string cache = cachePath(argument);
  const std::string exe = exePath(cache);

  FILE* f = fopen(argv[1], "rb");
  if (!f) {
    fprintf(stderr, "fopen error: %s\n", argv[1]);
    return 1;
  }
  const Content source = readContent(f);
  fclose(f);
  if (source.readError) {
    fprintf(stderr, "fopen error: %s\n", argv[1]);
    return 1;
  }

  // Set for every run, so that the program sees one environment whether it
  // was cached or just built.
  prepareChildEnvironment(argv[0]);
  if (sameAsCopy(source, cache) && fileOpens(exe)) return runExecutable(exe);

  fputs("compiling...\n", stderr);
  if (runCommand("kox0 " + shellQuote(argument) + " > tmp.c") != 0) return 1;
  if (runCommand(compileCommand("-Os", shellQuote(exe))) != 0) {
    if (!cacheDirExists()) {
      fputs("korun: the directory cache does not exist; create it with: mkdir cache\n", stderr);
    }
    return 1;
  }
  if (!writeCopy(source, cache)) {
    fprintf(stderr, "korun: cannot write the copy %s: %s\n", cache.c_str(), strerror(errno));
  }
  fputs("done.\n", stderr);
  return runExecutable(exe);
}
