/*
 * Checks the C program that is wrapped around the user's lines. Text after a ";//1" that begins a
 * line is copied between the macro head and the entry function, in source order. The lines
 * themselves also stay in the body, where each named part follows its own #line.
 */
#include "translate/frame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kHead =
    "#include <vesk1.c>\n"
    "#define pr(i) printf(\"%d\", i)\n"
    "#define prf(f) printf(\"%f\", f)\n"
    "#define prs(s) printf(\"%s\", s)\n"
    "#define prsp() printf(\" \")\n"
    "#define prlf() printf(\"\\n\")\n"
    "#define go(l) goto l\n";

const char* const kEntry =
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

TEST(ProgramFrame, HistoryAndLine) {
  const std::string hist = ";int a = 5;\n;//1int g;\n; ;//1not at the start;\n;//0 hi;\n";
  const std::string text = ";//1 int h;\n";
  std::string expected = std::string(kHead) + "int g;\n int h;\n" + kEntry +
                         "\n#line 1 \"kox0hist.c\"\n" + hist + "\n#line 1 \"cmdline\"\n" + text +
                         "}\n";
  EXPECT_EQ(programFrame(hist + text, {{"kox0hist.c", hist}, {"cmdline", text}}), expected);
}

}  // namespace
