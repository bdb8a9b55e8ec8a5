#include "korun/toolchain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "korun/stamp.h"
#include "translate/compilecommand.h"

uint64_t fnv1a(std::string_view text, uint64_t h) {
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

namespace {

std::string hex(uint64_t h) {
  char text[17];
  snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

bool isFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The hash of the file's bytes, or "none" when it cannot be read.
std::string fileHash(const std::string& path) {
  FILE* f = path.empty() ? nullptr : fopen(path.c_str(), "rb");
  if (!f) return "none";
  uint64_t h = fnv1a("");
  char chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) h = fnv1a(std::string_view(chunk, n), h);
  bool ok = !ferror(f);
  fclose(f);
  return ok ? hex(h) : "none";
}

// Each directory of the list joined with name, up to the first that `found`
// accepts, as probes; that one, or an empty text. An empty entry is the
// current directory, as for the shell and gcc.
std::string search(const char* list, const std::string& name, bool (*found)(const std::string&),
                   std::string& probes) {
  if (!list) return "";
  for (std::string_view rest = list;;) {
    size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    std::string path = (dir.empty() ? "." : dir) + "/" + name;
    probes += path + "\n";
    if (found(path)) return path;
    if (colon == std::string_view::npos) return "";
    rest.remove_prefix(colon + 1);
  }
}

bool isProgram(const std::string& path) {
  return isFile(path) && access(path.c_str(), X_OK) == 0;
}

std::string gccVersionLine() {
  FILE* p = popen("gcc --version 2>/dev/null", "r");
  if (!p) return "";
  char line[1024] = "";
  if (!fgets(line, sizeof line, p)) line[0] = '\0';
  // The rest is read so that gcc never meets a closed pipe.
  char rest[4096];
  while (fread(rest, 1, sizeof rest, p) > 0) {
  }
  pclose(p);
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::string stamp(std::string_view probes, const StartEnvironment& env) {
  char out[KorunStampDigits + 1];
  korunStamp(probes.data(), static_cast<long>(probes.size()),
             env.path ? env.path->c_str() : nullptr, env.include ? env.include->c_str() : nullptr,
             out);
  return out;
}

// The probes of a key: from after its first line up to the empty line.
std::optional<std::string_view> keyProbes(std::string_view key) {
  if (!looksLikeAKey(key)) return std::nullopt;
  std::string_view rest = key.substr(KorunStampDigits + 1);
  size_t end = rest.starts_with("\n") ? 0 : rest.find("\n\n");
  if (end == std::string_view::npos) return std::nullopt;
  return rest.substr(0, end == 0 ? 0 : end + 1);
}

}  // namespace

Toolchain currentToolchain() {
  Toolchain t;
  // The compiler is gcc as the shell finds it; its version line names it.
  search(getenv("PATH"), "gcc", isProgram, t.probes);
  // -I./vesk1 comes first, then C_INCLUDE_PATH.
  std::string vesk1 = "vesk1/vesk1.c";
  t.probes += vesk1 + "\n";
  if (!isFile(vesk1)) vesk1 = search(getenv("C_INCLUDE_PATH"), "vesk1.c", isFile, t.probes);
  const std::string kox0 = search(getenv("PATH"), "kox0", isProgram, t.probes);
  // korun itself holds the compile command.
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) t.probes += std::string(self, static_cast<size_t>(n)) + "\n";
  t.identity = "gcc: " + gccVersionLine() + "\n" + "vesk1.c: " + fileHash(vesk1) + "\n" +
               "kox0: " + fileHash(kox0) + "\n" + "command: " + compileCommand("-Os", "OUT") + "\n";
  return t;
}

std::string keyText(const Toolchain& tools, const StartEnvironment& env) {
  return stamp(tools.probes, env) + "\n" + tools.probes + "\n" + tools.identity;
}

bool stampHolds(std::string_view key, const StartEnvironment& env) {
  std::optional<std::string_view> probes = keyProbes(key);
  return probes && stamp(*probes, env) == key.substr(0, KorunStampDigits);
}

std::string_view keyIdentity(std::string_view key) {
  std::optional<std::string_view> probes = keyProbes(key);
  if (!probes) return "";
  return key.substr(KorunStampDigits + 1 + probes->size() + 1);
}

bool looksLikeAKey(std::string_view key) {
  if (key.size() <= KorunStampDigits || key[KorunStampDigits] != '\n') return false;
  for (size_t i = 0; i < KorunStampDigits; i++) {
    char c = key[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}
