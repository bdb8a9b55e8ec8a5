#include "crepl/programline.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "crepl/child.h"
#include "crepl/textfile.h"
#include "translate/compilecommand.h"
#include "translate/frame.h"
#include "translate/normalize.h"

namespace {

constexpr const char* kHistFile = "kox0hist.c";
constexpr const char* kProgramFile = "tmp.c";
constexpr const char* kRun = "./tmp.exe";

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

// ";;" keeps the line as a comment, never run again.
bool appendHistory(std::string text) {
  if (text[1] == ';') text.replace(0, 2, "//");
  FILE* f = fopen(kHistFile, "a");
  if (!f) return false;
  bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
  return fclose(f) == 0 && written;
}

}  // namespace

void runProgramLine(std::string line) {
  line += ';';
  char* normal = normalizeSource(line.c_str());
  const std::string text = normal;
  free(normal);

  std::string hist;
  if (text[0] == ';' && fileOpens(kHistFile)) hist = loadTextFile(kHistFile);
  const std::string all = hist + text;

  FILE* program = fopen(kProgramFile, "w");
  if (!program) {
    cannotWrite(kProgramFile);
    return;
  }
  echoLines(all);
  std::vector<FrameSection> sections;
  if (!hist.empty()) sections.push_back({kHistFile, hist});
  sections.push_back({"cmdline", text});
  const std::string c = programFrame(all, sections);
  bool written = fwrite(c.data(), 1, c.size(), program) == c.size();

  // The history grows before anything is compiled, whether or not it builds.
  if (isHistoryLine(text) && !appendHistory(text)) {
    cannotWrite(kHistFile);
    fclose(program);
    return;
  }
  if (fclose(program) != 0 || !written) {
    cannotWrite(kProgramFile);
    return;
  }
  if (runChild(compileCommand("-O0", "tmp.exe")) == 0) runChild(kRun);
}
