// crepl sessions with the real gcc, each in a fresh directory.
#include "session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/smallfs.h"
#include "translate/frame.h"

namespace fs = std::filesystem;

namespace {

class Crepl : public testing::Test {
 protected:
  ChildResult session(const std::string& input, const std::string& pathPrefix = "") {
    return runChild(crepl(dir.path, input, pathPrefix));
  }
  std::string read(const std::string& name) const { return readFile(dir.path / name); }
  bool exists(const std::string& name) const { return fs::exists(dir.path / name); }
  void write(const std::string& name, const std::string& text) const {
    writeFile(dir.path / name, text);
  }

  TempDir dir;
};

std::string lineProgram(const std::string& text) {
  return programFrame(text, {{"cmdline", text}});
}

std::string historyProgram(const std::string& hist, const std::string& text) {
  return programFrame(hist + text, {{"kox0hist.c", hist}, {"cmdline", text}});
}

// The library file compiles without a warning under crepl's own command.
TEST_F(Crepl, PlainLine) {
  ChildResult r = session("pr 5\nexit\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1ko>5\n1ko>");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read("tmp.c"), lineProgram("pr (5);\n"));
  EXPECT_TRUE(exists("tmp_map.txt"));
  EXPECT_FALSE(exists("kox0hist.c"));
}

TEST_F(Crepl, HistoryLines) {
  ChildResult r = session(
      ";int a = 5\n"
      ";pr a\n"
      "pr a\n"
      ";;pr a\n"
      ";//1 static int twice(int x) { return 2 * x; }\n"
      ";pr twice(a)\n"
      ";//0 hello\n"
      ";pr 1\n"
      "EXIT\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "1ko>\n"
            "1ko>5\n"
            "1ko>\n"  // pr a sees no history: a is undeclared
            "1ko>55\n"
            "1ko>5\n"
            "1ko>510\n"
            "1ko> hello;\n510\n"
            "1ko> hello;\n5101\n"
            "1ko>");
  EXPECT_NE(r.err.find("cmdline:1:"), std::string::npos) << r.err;
  const std::string before =
      ";int a = 5;\n"
      ";pr (a);\n"
      "//pr (a);\n"
      ";//1 static int twice(int x) { return 2 * x; };\n"
      ";pr (twice(a));\n"
      ";//0 hello;\n";
  EXPECT_EQ(read("kox0hist.c"), before + ";pr (1);\n");
  EXPECT_EQ(read("tmp.c"), historyProgram(before, ";pr (1);\n"));
}

TEST_F(Crepl, EmptyHistoryFileHasNoHistoryBlock) {
  write("kox0hist.c", "");
  ChildResult r = session(";pr 7\n");
  EXPECT_EQ(r.out, "1ko>7\n1ko>");
  EXPECT_EQ(read("tmp.c"), lineProgram(";pr (7);\n"));
  EXPECT_EQ(read("kox0hist.c"), ";pr (7);\n");
}

// A history written by hand without a final line feed: the kept line
// starts a line of its own, in the file and in the program.
TEST_F(Crepl, HistoryWithoutAFinalLineFeedKeepsWholeLines) {
  write("kox0hist.c", ";int a = 5;\n//note");
  ChildResult r = session(";pr a * 3\n;//0 said\n");
  EXPECT_EQ(r.out, "1ko>15\n1ko> said;\n15\n1ko>");
  EXPECT_EQ(read("kox0hist.c"), ";int a = 5;\n//note\n;pr (a * 3);\n;//0 said;\n");
}

// The disk fills in the middle of the kept line: the history is cut back to
// what it was, and the line is not compiled. The session works on the full
// disk itself, as a link to it would never be written through.
TEST_F(Crepl, AHistoryAppendThatFailsLeavesTheFileAsItWas) {
  SmallFs disk(64);
  if (disk.path.empty()) GTEST_SKIP() << disk.skip;
  // Ten bytes are left in the last page of the history, and no page is free.
  std::string hist = ";int a = 5;\n//";
  hist += std::string(4096 - 10 - hist.size() - 1, 'x') + "\n";
  writeFile(disk.path + "/kox0hist.c", hist);
  disk.fill();
  ChildResult r = runChild(crepl(disk.path, ";int b = 1111111111\n;pr a + 1111111111\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1ko>\n1ko>\n1ko>");
  EXPECT_EQ(r.err,
            "cannot write : kox0hist.c : No space left on device\n"
            "cannot write : kox0hist.c : No space left on device\n");
  const std::string after = readFile(disk.path + "/kox0hist.c");
  EXPECT_TRUE(after == hist) << after.size() << " bytes, ending in " << after.substr(4080);
}

// The history grows before the compile, so a broken line breaks every
// later history line, and gcc points into kox0hist.c.
TEST_F(Crepl, LineThatDoesNotCompileIsStillKept) {
  ChildResult r = session(";pr nope\n;pr 1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1ko>\n1ko>\n1ko>");
  EXPECT_NE(r.err.find("cmdline:1:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("kox0hist.c:1:"), std::string::npos) << r.err;
  EXPECT_EQ(read("kox0hist.c"), ";pr (nope);\n;pr (1);\n");
  EXPECT_FALSE(exists("tmp.exe"));
}

// The kept line stays, and crepl names it with the command that removes
// it; after that command the history builds again.
TEST_F(Crepl, AKeptLineThatFailsNamesTheCommandThatRemovesIt) {
  write("kox0hist.c", ";int a = 5;\n");
  ChildResult r = session(";pr a +\nshell sed -i '2d' kox0hist.c\n;pr a\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1ko>\n1ko>\n1ko>5\n1ko>");
  EXPECT_TRUE(
      r.err.ends_with("the line is kept as line 2 of kox0hist.c; to remove it, type: shell sed -i "
                      "'2d' kox0hist.c\n"))
      << r.err;
  EXPECT_EQ(read("kox0hist.c"), ";int a = 5;\n;pr (a);\n");
}

// A program that does not end well is told once, after its line; a clean
// end, a shell command's status and a line that did not build say nothing.
TEST_F(Crepl, HowAProgramEndedIsTold) {
  ChildResult r = session(
      "int *p = 0; *p = 1\n"
      "pr 1\n"
      "abort()\n"
      "pr 2; exit(3)\n"
      "shell exit 4\n"
      "run missing.c\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1ko>\n1ko>1\n1ko>\n1ko>2\n1ko>\n1ko>\n1ko>");
  EXPECT_EQ(r.err,
            "the program stopped: segmentation fault (signal 11)\n"
            "the program stopped: aborted (signal 6)\n"
            "the program stopped: exit status 3\n"
            "fopen error: missing.c\n");
}

TEST_F(Crepl, SyntaxErrorEndsWithStatusOne) {
  ChildResult r = session(";int a = 1\n;x = a \\ b\npr 2\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "1ko>\n1ko>syntax error : \\ b;\n");
  EXPECT_EQ(read("kox0hist.c"), ";int a = 1;\n");
}

// The history is read whole up to 1,048,571 bytes; a larger one ends crepl.
TEST_F(Crepl, HistoryFileSizeLimit) {
  for (size_t size : {size_t{1048571}, size_t{1048572}}) {
    TempDir own;
    std::string hist;
    while (hist.size() + 64 <= size) hist += "//" + std::string(61, 'h') + "\n";
    hist += "//" + std::string(size - hist.size() - 3, 'h') + "\n";
    ASSERT_EQ(hist.size(), size);
    writeFile(own.path / "kox0hist.c", hist);
    ChildResult r = runChild(crepl(own.path, ";pr 1\n"));
    if (size == 1048571) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, "1ko>1\n1ko>");
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "1ko>");
      EXPECT_EQ(r.err, "too large file : kox0hist.c\n");
      EXPECT_EQ(readFile(own.path / "kox0hist.c"), hist);
    }
  }
}

// Near misses of the commands are program lines, and crepl goes on.
TEST_F(Crepl, LinesThatOnlyLookLikeCommands) {
  const struct {
    const char* typed;
    const char* body;
  } cases[] = {
      {"exit ", "exit ;\n"}, {"Exit", "Exit;\n"}, {"shell", "shell;\n"}, {"run", "run;\n"}};
  for (const auto& c : cases) {
    TempDir own;
    ChildResult r = runChild(crepl(own.path, std::string(c.typed) + "\n"));
    EXPECT_EQ(r.status, 0) << c.typed;
    EXPECT_TRUE(r.out.ends_with("\n1ko>")) << c.typed << ": " << r.out;
    EXPECT_EQ(readFile(own.path / "tmp.c"), lineProgram(c.body)) << c.typed;
  }
}

TEST_F(Crepl, ShellAndRunCommands) {
  const fs::path bin = dir.path / "bin";
  fs::create_directory(bin);
  write("bin/korun", "#!/bin/sh\necho \"korun:$*\"\n");
  fs::permissions(bin / "korun", fs::perms::owner_all);
  ChildResult r =
      session("shell echo hi\nSHELL echo HI\nrun demo.c\nRUN 'my prog.c' x\n", bin.string());
  EXPECT_EQ(r.status, 0);
  // the rest of a run line is one file name, quotes and blanks included
  EXPECT_EQ(r.out, "1ko>hi\n\n1ko>HI\n\n1ko>korun:demo.c\n\n1ko>korun:'my prog.c' x\n\n1ko>");
}

// The precompiled vesk1.c.gch beside crepl is valid for crepl's own compile
// command: gcc -H marks a header it takes precompiled with "!".
TEST_F(Crepl, LineProgramsUseThePrecompiledLibrary) {
  const fs::path bin = dir.path / "bin";
  fs::create_directory(bin);
  write("bin/gcc", "#!/bin/sh\nPATH=${PATH#*:} exec gcc -H \"$@\" 2>>headers.txt\n");
  fs::permissions(bin / "gcc", fs::perms::owner_all);
  ChildResult r = session("pr 5\n", bin.string());
  EXPECT_EQ(r.out, "1ko>5\n1ko>");
  EXPECT_NE(read("headers.txt").find("! "), std::string::npos)
      << read("headers.txt").substr(0, 400);
  EXPECT_NE(read("headers.txt").find("vesk1.c.gch"), std::string::npos);
}

// -I./vesk1 comes before the copy beside crepl.
TEST_F(Crepl, LocalVesk1FolderWins) {
  fs::create_directory(dir.path / "vesk1");
  write("vesk1/vesk1.c",
        "#include <stdio.h>\n"
        "typedef int VComArg;\n"
        "void vMain(VComArg *vCA);\n"
        "int main(void) { printf(\"local \"); vMain(0); return 0; }\n");
  ChildResult r = session("pr 5\n");
  EXPECT_EQ(r.out, "1ko>local 5\n1ko>");
}

TEST_F(Crepl, EndOfInputEndsLikeExit) {
  ChildResult r = session("pr 3");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1ko>3\n1ko>");
}

// A line and its ";" fill the 65,536-byte buffer with its zero.
TEST_F(Crepl, LongestLine) {
  const std::string longest = "//" + std::string(65532, 'x');
  ChildResult r = session(longest + "x\n" + longest + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1ko>1ko>\n1ko>");
  EXPECT_EQ(r.err, "line too long : at most 65534 characters\n");
  EXPECT_EQ(read("tmp.c"), lineProgram(longest + ";\n"));
}

// Nothing is compiled, and a line that could not be written is not kept.
TEST_F(Crepl, UnwritableFilesSkipTheCompile) {
  for (const char* file : {"tmp.c", "kox0hist.c"}) {
    TempDir own;
    fs::create_directory(own.path / file);
    ChildResult r = runChild(crepl(own.path, ";pr 1\n"));
    EXPECT_EQ(r.status, 0) << file;
    EXPECT_EQ(r.out, "1ko>\n1ko>") << file;
    EXPECT_EQ(r.err, "cannot write : " + std::string(file) + " : Is a directory\n");
    EXPECT_FALSE(fs::exists(own.path / "tmp.exe")) << file;
    EXPECT_TRUE(fs::is_directory(own.path / "kox0hist.c") || !fs::exists(own.path / "kox0hist.c"))
        << file;
  }
}

}  // namespace
