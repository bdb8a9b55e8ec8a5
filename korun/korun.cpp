// korun SOURCE: translates SOURCE with kox0, compiles it with gcc and keeps
// the executable in ./cache beside a copy of the source and a key of the
// tools that built it (korun/toolchain.h). While the source is byte for byte
// the copy, the executable is there and the tools are the same, the cached
// executable runs at once. The exit status is the program's. korun --clean
// removes the entries it made from ./cache.
//
// Runs in one folder at the same time stay apart (crepl/buildfiles.h): a
// build holds the build lock from translating to starting its program, and
// an entry is replaced whole under the cache's lock, copy and executable
// together, while a cached run takes only the cache's lock, shared.
#include <dirent.h>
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
#include "korun/toolchain.h"
#include "translate/buildfiles.h"
#include "translate/compilecommand.h"
#include "translate/selfdir.h"
#include "translate/workfiles.h"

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

constexpr const char* kUsage =
    "usage: korun SOURCE\n"
    "  Translates SOURCE (crepl's loose C) with kox0, builds it with gcc into\n"
    "  ./cache (which must exist: mkdir cache) and runs it; while SOURCE and\n"
    "  the tools are unchanged the cached program runs at once. The status is\n"
    "  the program's.\n"
    "  --clean  removes korun's entries from ./cache\n"
    "  --help, -h  this text;  --version, -v  the version\n";

constexpr const char* kCleanOption = "--clean";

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
    snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(fnv1a(name)));
    name = name.substr(0, static_cast<size_t>(nameMax) - kExe - kHash) + hash;
  }
  return std::string(kCacheDir) + "/" + name;
}

std::string exePath(const std::string& cache) {
  return cache + ".exe";
}
std::string keyPath(const std::string& cache) {
  return cache + ".key";
}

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
  return !copy.readError && copy.size == source.size &&
         memcmp(copy.bytes.get(), source.bytes.get(), source.size) == 0;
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

// The tools, worked out once and only when a key's stamp does not hold.
struct Tools {
  StartEnvironment start;
  std::optional<Toolchain> now;

  const Toolchain& current() {
    if (!now) now = currentToolchain();
    return *now;
  }
};

// Up to a few pages of a small file; empty when it cannot be read.
std::string readSmall(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return "";
  std::string text(65536, '\0');
  text.resize(fread(text.data(), 1, text.size(), f));
  fclose(f);
  return text;
}

// Runs the cached entry when it was built from this source with these
// tools; returns only when it was not (or could not be started). A key whose
// stamp no longer holds while the tools are the same is stamped anew, so the
// next run is quick again.
std::optional<int> runCached(const Content& source, const std::string& cache,
                             const std::string& exe, Tools& tools) {
  FileLock reading = lockFolder(kCacheDir, false);
  if (!sameAsCopy(source, cache) || !fileOpens(exe)) return std::nullopt;
  const std::string key = readSmall(keyPath(cache));
  if (!stampHolds(key, tools.start)) {
    std::string_view identity = keyIdentity(key);
    if (identity.empty() || identity != tools.current().identity) return std::nullopt;
    // Equal texts whoever writes them, so the shared lock is enough.
    std::string temp = writeTempFile(kCacheDir, kTempStem, keyText(*tools.now, tools.start));
    if (!temp.empty() && rename(temp.c_str(), keyPath(cache).c_str()) != 0) unlink(temp.c_str());
  }
  return runExecutable(exe);
}

// The built executable, the key and the source's copy take the entry's
// place. The old copy goes first and the new one comes last, so that an
// entry never pairs a copy with an executable built from something else,
// even when korun is stopped half way. Without a copy the next run builds
// again; a null key stores none (the source changed during the build). False
// when the executable could not be stored (nothing of the entry has changed
// then).
bool storeEntry(const Content& source, const std::string& cache, const std::string& exe,
                const std::string& builtExe, const std::string* key) {
  std::string_view bytes(source.bytes.get(), source.size);
  std::string copy, keyTemp;
  int copyErr = 0;
  if (key) {
    copy = writeTempFile(kCacheDir, kTempStem, bytes);
    copyErr = errno;
    if (!copy.empty()) keyTemp = writeTempFile(kCacheDir, kTempStem, *key);
    if (!copy.empty() && keyTemp.empty()) {
      copyErr = errno;
      unlink(copy.c_str());
      copy.clear();
    }
  }
  FileLock replacing = lockFolder(kCacheDir, true);
  // A folder in the copy's place never reads as a copy, so it can stay.
  if ((unlink(cache.c_str()) != 0 && errno != ENOENT && errno != EISDIR) ||
      rename(builtExe.c_str(), exe.c_str()) != 0) {
    fprintf(stderr, "korun: cannot store the executable %s: %s\n", exe.c_str(), strerror(errno));
    if (!copy.empty()) unlink(copy.c_str());
    if (!keyTemp.empty()) unlink(keyTemp.c_str());
    return false;
  }
  if (!copy.empty() && (rename(keyTemp.c_str(), keyPath(cache).c_str()) != 0 ||
                        rename(copy.c_str(), cache.c_str()) != 0)) {
    copyErr = errno;
    unlink(copy.c_str());
    unlink(keyTemp.c_str());
    copy.clear();
  }
  if (key && copy.empty())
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

// Removes the entries that korun made (those with a key) and nothing else
// of the folder.
int cleanCache() {
  if (const char* problem = cacheProblem()) {
    fprintf(stderr, "%s\n", problem);
    return 1;
  }
  FileLock replacing = lockFolder(kCacheDir, true);
  DIR* dir = opendir(kCacheDir);
  if (!dir) {
    fprintf(stderr, "korun: cannot read cache: %s\n", strerror(errno));
    return 1;
  }
  int removed = 0;
  while (const dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    if (!name.ends_with(".key")) continue;
    const std::string cache =
        std::string(kCacheDir) + "/" + std::string(name.substr(0, name.size() - 4));
    struct stat st;
    if (lstat(keyPath(cache).c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !looksLikeAKey(readSmall(keyPath(cache))))
      continue;
    for (const std::string& file : {cache, exePath(cache)}) {
      if (lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(file.c_str());
    }
    unlink(keyPath(cache).c_str());
    removed++;
  }
  closedir(dir);
  fprintf(stderr, "korun: %d %s removed from cache\n", removed, removed == 1 ? "entry" : "entries");
  return 0;
}

// Reads the whole source (up to kContentMax); prints the message and
// returns false when it cannot.
bool readSource(const char* path, Content& content) {
  FILE* f = fopen(path, "rb");
  if (f) {
    content = readContent(f);
    fclose(f);
  }
  if (!f || content.readError) {
    fprintf(stderr, "fopen error: %s\n", path);
    return false;
  }
  return true;
}

bool sameContent(const Content& a, const Content& b) {
  return a.size == b.size && memcmp(a.bytes.get(), b.bytes.get(), a.size) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (answerInfoOption(argc, argv, "korun", kUsage)) return 0;
  if (argc < 2) {
    printUsageLine(kUsage);
    return 1;
  }
  struct stat st;
  if (strcmp(argv[1], kCleanOption) == 0 && lstat(argv[1], &st) != 0) return cleanCache();
  std::string_view argument = argv[1];
  if (argument.size() > kArgumentMax) {
    fprintf(stderr, "korun: the source path is longer than %zu characters\n", kArgumentMax);
    return 1;
  }
  if (argument.ends_with(".vk")) {
    fprintf(
        stderr,
        "korun: korun builds C sources, and %s is a program for interp: run it with interp %s\n",
        argv[1], shellQuote(argument).c_str());
    return 1;
  }
  const std::string cache = cachePath(argument);
  const std::string exe = exePath(cache);

  Content source;
  if (!readSource(argv[1], source)) return 1;

  // The stamps are taken in the environment korun started with, as the
  // cached run before the C library takes them.
  Tools tools;
  if (const char* p = getenv("PATH")) tools.start.path = p;
  if (const char* p = getenv("C_INCLUDE_PATH")) tools.start.include = p;
  // Set for every run, so that the program sees one environment whether it
  // was cached or just built.
  prepareChildEnvironment(argv[0]);
  if (std::optional<int> status = runCached(source, cache, exe, tools)) return *status;
  if (const char* problem = cacheProblem()) {
    fprintf(stderr, "%s\n", problem);
    return 1;
  }

  // The source is read again once the lock is held: a file saved while this
  // build waited is built, and recorded, as it is now.
  FileLock building = lockBuild();
  if (!readSource(argv[1], source)) return 1;
  // A build of the same source may have finished while this one waited.
  if (std::optional<int> status = runCached(source, cache, exe, tools)) return *status;
  if (!workFilesWritable("korun: ", {"tmp.c", "tmp_map.txt"})) return 1;
  const std::string key = keyText(tools.current(), tools.start);

  fputs("compiling...\n", stderr);
  const int translated = runCommand("kox0 " + shellQuote(argument) + " > tmp.c");
  recordWorkFiles({"tmp.c"});
  if (translated != 0) return 1;
  std::string built = makeTempFile(kCacheDir, kTempStem);
  if (built.empty()) {
    fprintf(stderr, "korun: cannot make a file in cache: %s\n", strerror(errno));
    return 1;
  }
  const int compiled = runCommand(compileCommand("-Os", shellQuote(built)));
  recordWorkFiles({"tmp_map.txt"});
  if (compiled != 0) {
    unlink(built.c_str());
    return 1;
  }
  // kox0 read the file on its own: only when it still holds the bytes read
  // here is the executable known to be built from them.
  Content after;
  const bool unchanged = readSource(argv[1], after) && sameContent(source, after);
  if (!unchanged)
    fprintf(stderr, "korun: %s changed during the build; the next run builds it again\n", argv[1]);
  if (!storeEntry(source, cache, exe, built, unchanged ? &key : nullptr)) {
    unlink(built.c_str());
    return 1;
  }
  fputs("done.\n", stderr);
  return runExecutable(exe);
}
