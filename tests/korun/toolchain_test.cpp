// A cache entry follows the tools that built it: a new gcc, a new vesk1.c
// rebuild it once, a change that leaves the tools as they were does not.
// korun --clean removes korun's entries and nothing else.
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

const std::string kRebuilt = "compiling...\ndone.\n";

}  // namespace

using KorunTools = KorunDir;

TEST_F(KorunTools, ANewToolRebuildsOnce) {
  write("prog.c", "pr 1;\n");
  ASSERT_EQ(korun({"prog.c"}).err, kRebuilt);
  ASSERT_EQ(korun({"prog.c"}).err, "");
  int builds = 1;
  auto expectBuilds = [&](const std::string& what, bool rebuilt) {
    SCOPED_TRACE(what);
    ChildResult first = korun({"prog.c"}), second = korun({"prog.c"});
    EXPECT_EQ(first.err, rebuilt ? kRebuilt : "");
    EXPECT_EQ(first.out, "1");
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(second.out, "1");
    builds += rebuilt;
    EXPECT_EQ(kox0Calls(), builds);
  };

  // Another gcc earlier on PATH, which says so in its version line.
  writeFile(wrap / "gcc",
            "#!/bin/sh\n"
            "if [ \"$1\" = --version ]; then echo 'gcc (Other) 99.0'; exit 0; fi\n"
            "PATH=${PATH#*:} exec gcc \"$@\"\n");
  fs::permissions(wrap / "gcc", fs::perms::owner_all);
  expectBuilds("a gcc of another version", true);
  // The same version line from another file: the tools are the same.
  writeFile(wrap / "gcc", readFile(wrap / "gcc") + "# moved\n");
  expectBuilds("the same version", false);
  fs::remove(wrap / "gcc");
  expectBuilds("the first gcc again", true);

  // -I./vesk1 makes a folder's own vesk1.c the one that is built in.
  fs::create_directory(work / "vesk1");
  write("vesk1/vesk1.c",
        "#include \"" + fs::path(KORUN_EXE).parent_path().string() + "/vesk1/vesk1.c\"\n");
  expectBuilds("a vesk1.c of the folder", true);
  write("vesk1/vesk1.c", read("vesk1/vesk1.c") + "// changed\n");
  expectBuilds("a changed vesk1.c", true);
  fs::remove_all(work / "vesk1");
  expectBuilds("the vesk1.c beside korun again", true);
}

TEST_F(KorunTools, CleanRemovesOnlyKorunsEntries) {
  write("a.c", "pr 1;\n");
  fs::create_directory(work / "d");
  write("d/b.c", "pr 2;\n");
  ASSERT_EQ(korun({"a.c"}).out, "1");
  ASSERT_EQ(korun({"d/b.c"}).out, "2");
  // The user's files, some named as entries are.
  write("cache/notes.txt", "mine\n");
  write("cache/c.c", "mine\n");
  write("cache/c.c.exe", "mine\n");
  write("cache/c.c.key", "not a key\n");
  ChildResult clean = korun({"--clean"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.err, "korun: 2 entries removed from cache\n");
  EXPECT_EQ(entries(work / "cache"), (Strings{"c.c", "c.c.exe", "c.c.key", "notes.txt"}));
  ChildResult again = korun({"a.c"});
  EXPECT_EQ(again.err, kRebuilt);
  EXPECT_EQ(again.out, "1");

  // A file named --clean is a source, as for --help.
  write("--clean", "pr 3;\n");
  EXPECT_EQ(korun({"--clean"}).out, "3");

  fs::remove_all(work / "cache");
  fs::remove(work / "--clean");
  ChildResult none = korun({"--clean"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "korun: the directory cache does not exist; create it with: mkdir cache\n");
}

// A program of interp's language is named for what it is before anything
// is built.
TEST_F(KorunTools, AnInterpProgramIsSentToInterp) {
  write("hello.vk", "prints \"hi\";\n");
  ChildResult r = korun({"hello.vk"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "korun: korun builds C sources, and hello.vk is a program for interp: run it with "
            "interp 'hello.vk'\n");
  EXPECT_EQ(entries(work), (Strings{"cache", "hello.vk"}));
  EXPECT_EQ(kox0Calls(), 0);
}
