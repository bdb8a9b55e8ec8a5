#include "translate/frame.h"

namespace {

constexpr std::string_view kHead =
    "#include <vesk1.c>\n"
    "#define pr(i) printf(\"%d\", i)\n"
    "#define prf(f) printf(\"%f\", f)\n"
    "#define prs(s) printf(\"%s\", s)\n"
    "#define prsp() printf(\" \")\n"
    "#define prlf() printf(\"\\n\")\n"
    "#define go(l) goto l\n";

// The six loop letters that the normaliser lowers are always declared.
constexpr std::string_view kEntry =
    "void vMain(VComArg *vCA)\n"
    "{\n"
    "\t(void) vCA;\n"
    "\tint i, j, k, l, m, n;\n"
    "\t(void) i;\n"
    "\t(void) j;\n"
    "\t(void) k;\n"
    "\t(void) l;\n"
    "\t(void) m;\n"
    "\t(void) n;\n";

constexpr std::string_view kFileScopeMark = ";//1";

}  // namespace

std::string programFrame(std::string_view fileScope, const std::vector<FrameSection>& sections) {
  std::string c(kHead);
  // The text is a string_view and need not be zero-terminated, so the lines
  // are found by position rather than with lineSpan.
  for (size_t at = 0; at < fileScope.size();) {
    size_t lf = fileScope.find('\n', at);
    size_t end = lf == std::string_view::npos ? fileScope.size() : lf + 1;
    std::string_view lineText = fileScope.substr(at, end - at);
    if (lineText.starts_with(kFileScopeMark)) c += lineText.substr(kFileScopeMark.size());
    at = end;
  }
  c += kEntry;
  for (const FrameSection& s : sections) {
    c += "\n#line 1 \"";
    c += s.name;
    c += "\"\n";
    c += s.text;
  }
  c += "}\n";
  return c;
}

std::string_view frameHead() {
  return kHead;
}
