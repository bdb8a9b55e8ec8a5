#include "crepl/programline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "crepl/child.h"
#include "crepl/textfile.h"
#include "translate/buildfiles.h"
#include "translate/compilecommand.h"
#include "translate/frame.h"
#include "translate/normalize.h"
#include "translate/workfiles.h"

namespace {

constexpr const char* kHistFile = "kox0hist.c";
constexpr const char* kProgramFile = "tmp.c";
constexpr const char* kExe = "tmp.exe";
constexpr const char* kExeStem = "tmp.exe.";  // gcc's output before it is tmp.exe
constexpr const char* kRun = "./tmp.exe";
constexpr const char* kMapFile = "tmp_map.txt";

void cannotWrite(const char* path) {
  fprintf(stderr, "cannot write : %s : %s\n", path, strerror(errno));
}

bool fileOpens(const char* path) {
  FILE* f = fopen(path, "r");
  if (!f) return false;
  fclose(f);
  return true;
}

// The rest of every line of `all` that begins with ";//0", line end included.
void echoLines(const std::string& all) {
  for (const char* p = all.c_str(); *p != '\0'; p += lineSpan(p)) {
    if (strncmp(p, ";//0", 4) == 0) fwrite(p + 4, 1, lineSpan(p) - 4, stdout);
  }
}

bool isHistoryLine(const std::string& text) {
  return text.size() >= 2 && text[0] == ';' && text[1] != '\n';
}

// ";;" keeps the line as a comment, never run again. The history keeps
// whole lines: the line goes after a line feed when the file does not end
// in one, and an append that fails is cut off again (a file it made is
// removed), so the file is as it was before. errno is set on failure.
bool appendHistory(std::string text) {
  if (text[1] == ';') text.replace(0, 2, "//");
  bool made = false;
  int fd = open(kHistFile, O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = open(kHistFile, O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    made = fd >= 0;
  }
  if (fd < 0) return false;
  struct stat st;
  char last = '\n';
  bool ok = fstat(fd, &st) == 0 && (st.st_size == 0 || pread(fd, &last, 1, st.st_size - 1) == 1);
  if (ok && last != '\n') text.insert(0, 1, '\n');
  for (size_t at = 0; ok && at < text.size();) {
    ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) at += static_cast<size_t>(n);
  }
  int err = errno;
  if (!ok && !made && ftruncate(fd, st.st_size) != 0) err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok && made) unlink(kHistFile);
  errno = err;
  return ok;
}

// "tmp.c" emptied for writing, never through a link.
FILE* openProgramFile() {
  int fd = open(kProgramFile, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "w");
  if (!f) close(fd);
  return f;
}

// gcc writes the executable under a name of its own, which then replaces
// "tmp.exe" whole. False after gcc's own messages.
bool compileProgram() {
  std::string built = makeTempFile(".", kExeStem);
  if (built.empty()) {
    cannotWrite(kExe);
    return false;
  }
  if (runChild(compileCommand("-O0", shellQuote(built.substr(2)))) != 0) {
    unlink(built.c_str());
    return false;
  }
  if (rename(built.c_str(), kExe) != 0) {
    cannotWrite(kExe);
    unlink(built.c_str());
    return false;
  }
  return true;
}

}  // namespace

int runProgramLine(std::string line) {
  line += ';';
  char* normal = normalizeSource(line.c_str());
  const std::string text = normal;
  free(normal);

  // Another crepl or korun in this folder waits until this line has run.
  FileLock building = lockBuild();
  const bool keeps = isHistoryLine(text);
  if (!workFilesWritable("", {kProgramFile, kExe, kMapFile})) return 0;
  if (text[0] == ';' && !workFilesWritable("", {}, {kHistFile})) return 0;
  std::string hist;
  if (text[0] == ';' && fileOpens(kHistFile)) hist = loadTextFile(kHistFile);
  // A history written by hand may end without a line feed.
  if (!hist.empty() && hist.back() != '\n') hist += '\n';
  const std::string all = hist + text;

  FILE* program = openProgramFile();
  if (!program) {
    cannotWrite(kProgramFile);
    return 0;
  }
  echoLines(all);
  std::vector<FrameSection> sections;
  if (!hist.empty()) sections.push_back({kHistFile, hist});
  sections.push_back({"cmdline", text});
  const std::string c = programFrame(all, sections);
  bool written = fwrite(c.data(), 1, c.size(), program) == c.size();

  // The history grows before anything is compiled, whether or not it builds.
  if (keeps && !appendHistory(text)) {
    cannotWrite(kHistFile);
    fclose(program);
    recordWorkFiles({kProgramFile});
    return 0;
  }
  const bool closed = fclose(program) == 0;
  recordWorkFiles({kProgramFile});
  if (!closed || !written) {
    cannotWrite(kProgramFile);
    return 0;
  }
  const bool built = compileProgram();
  recordWorkFiles({kExe, kMapFile});
  if (built) return runProgram({kRun});
  // The kept line stays, as later lines rely on; the way out is named.
  if (keeps) {
    const size_t kept = static_cast<size_t>(std::count(hist.begin(), hist.end(), '\n')) + 1;
    fprintf(stderr,
            "the line is kept as line %zu of %s; to remove it, type: shell sed -i '%zud' %s\n",
            kept, kHistFile, kept, kHistFile);
  }
  return 0;
}
