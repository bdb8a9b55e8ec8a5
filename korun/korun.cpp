// korun SOURCE: translates SOURCE with kox0, compiles it with gcc and keeps
// the executable in ./cache beside a copy of the source. While the source is
// byte for byte the copy and the executable is there, the cached executable
// runs at once. The exit status is the program's.
//
// Runs in one folder at the same time stay apart (crepl/buildfiles.h): a
// build holds the build lock from translating to starting its program, and
// an entry is replaced whole under the cache's lock, copy and executable
// together, while a cached run takes only the cache's lock, shared.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/info_option.h"
#include "translate/buildfiles.h"
#include "translate/compilecommand.h"
#include "translate/selfdir.h"

namespace {

// Only this much of the source and of the copy is compared and stored.
constexpr size_t kContentMax = 16 * 1024 * 1024;
// The name buffer holds "cache/", the argument and a terminating zero (which
// sizeof counts).
constexpr size_t kNameBuffer = 1024;
constexpr size_t kArgumentMax = kNameBuffer - sizeof("cache/");
static_assert(kArgumentMax == 1017);

constexpr const char* kCacheDir = "cache";
// Files being built or written in the cache before they take their names.
constexpr std::string_view kTempStem = ".korun-";

// A 64-bit FNV-1a hash, for the names of long entries.
uint64_t nameHash(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

constexpr const char* kUsage =
    "usage: korun SOURCE\n"
    "  Translates SOURCE (crepl's loose C) with kox0, builds it with gcc into\n"
    "  ./cache (which must exist: mkdir cache) and runs it; while SOURCE is\n"
    "  unchanged the cached program runs at once. The status is the program's.\n"
    "  --help, -h  this text;  --version, -v  the version\n";

// Several paths can share one entry: demo/ball.c and demo_ball.c both give
// cache/demo_ball.c. An entry whose executable's name would be longer than
// the folder takes keeps its first characters and ends in "~" and the hash
// of the whole name, so that every source path has an entry.
std::string cachePath(std::string_view argument) {
  std::string name;
  for (char c : argument) {
    name += (c == '/' || c == ':' || c == '\\') ? '_' : c;
  }
  long nameMax = pathconf(kCacheDir, _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  constexpr size_t kExe = sizeof ".exe" - 1, kHash = sizeof "~0123456789abcdef" - 1;
  if (name.size() + kExe > static_cast<size_t>(nameMax)) {
    char hash[kHash + 1];
    snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(nameHash(name)));
    name = name.substr(0, static_cast<size_t>(nameMax) - kExe - kHash) + hash;
  }
  return std::string(kCacheDir) + "/" + name;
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
// number, as shells report it, when it was killed). The locks held go with
// the exec, once the executable has been found.
int runExecutable(const std::string& exe) {
  const std::string path = "./" + exe;
  fflush(nullptr);
  execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
  fprintf(stderr, "korun: cannot run %s: %s\n", path.c_str(), strerror(errno));
  return 127;
}

// Runs the cached entry when it was built from this source; returns only
// when it was not (or could not be started).
std::optional<int> runCached(const Content& source, const std::string& cache,
                             const std::string& exe) {
  FileLock reading = lockFolder(kCacheDir, false);
  if (!sameAsCopy(source, cache) || !fileOpens(exe)) return std::nullopt;
  return runExecutable(exe);
}

// The built executable and the source's copy take the entry's place. The
// old copy goes first, so that an entry never pairs a copy with an
// executable built from something else, even when korun is stopped half
// way. Without a copy the next run builds again. False when the executable
// could not be stored (nothing of the entry has changed then).
bool storeEntry(const Content& source, const std::string& cache, const std::string& exe,
                const std::string& builtExe) {
  std::string_view bytes(source.bytes.get(), source.size);
  std::string copy = writeTempFile(kCacheDir, kTempStem, bytes);
  int copyErr = errno;
  FileLock replacing = lockFolder(kCacheDir, true);
  // A folder in the copy's place never reads as a copy, so it can stay.
  if ((unlink(cache.c_str()) != 0 && errno != ENOENT && errno != EISDIR) ||
      rename(builtExe.c_str(), exe.c_str()) != 0) {
    fprintf(stderr, "korun: cannot store the executable %s: %s\n", exe.c_str(), strerror(errno));
    if (!copy.empty()) unlink(copy.c_str());
    return false;
  }
  if (!copy.empty() && rename(copy.c_str(), cache.c_str()) != 0) {
    copyErr = errno;
    unlink(copy.c_str());
    copy.clear();
  }
  if (copy.empty())
    fprintf(stderr, "korun: cannot write the copy %s: %s\n", cache.c_str(), strerror(copyErr));
  return true;
}

// Why the cache folder cannot take an entry, or null.
const char* cacheProblem() {
  struct stat st;
  if (stat(kCacheDir, &st) != 0) {
    if (errno != ENOENT) return nullptr;
    return "korun: the directory cache does not exist; create it with: mkdir cache";
  }
  return S_ISDIR(st.st_mode) ? nullptr : "korun: cache is not a directory";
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
  if (std::optional<int> status = runCached(source, cache, exe)) return *status;
  if (const char* problem = cacheProblem()) {
    fprintf(stderr, "%s\n", problem);
    return 1;
  }

  // A build of the same source may have finished while this one waited.
  FileLock building = lockBuild();
  if (std::optional<int> status = runCached(source, cache, exe)) return *status;

  fputs("compiling...\n", stderr);
  if (runCommand("kox0 " + shellQuote(argument) + " > tmp.c") != 0) return 1;
  std::string built = makeTempFile(kCacheDir, kTempStem);
  if (built.empty()) {
    fprintf(stderr, "korun: cannot make a file in cache: %s\n", strerror(errno));
    return 1;
  }
  if (runCommand(compileCommand("-Os", shellQuote(built))) != 0) {
    unlink(built.c_str());
    return 1;
  }
  if (!storeEntry(source, cache, exe, built)) {
    unlink(built.c_str());
    return 1;
  }
  fputs("done.\n", stderr);
  return runExecutable(exe);
}
