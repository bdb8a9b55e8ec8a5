// korun with the real kox0 and gcc in a fresh directory per test.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "tests/smallfs.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

const std::string kRebuilt = "compiling...\ndone.\n";
const std::string kProgram = "pr 42;\nexit(3);\n";

}  // namespace

using Korun = KorunDir;

TEST_F(Korun, BuildsOnceThenRunsTheCachedExecutableSilently) {
  write("prog.c", kProgram);
  ChildResult first = korun({"prog.c"});
  EXPECT_EQ(first.err, kRebuilt);
  EXPECT_EQ(first.out, "42");
  EXPECT_EQ(first.status, 3);
  EXPECT_EQ(read("cache/prog.c"), kProgram);
  EXPECT_TRUE(fs::exists(work / "cache/prog.c.exe"));

  ChildResult cached = korun({"prog.c", "ignored"});
  EXPECT_EQ(cached.err, "");
  EXPECT_EQ(cached.out, "42");
  EXPECT_EQ(cached.status, 3);
  EXPECT_EQ(kox0Calls(), 1);
}

TEST_F(Korun, RebuildsWhenTheExecutableIsGone) {
  write("prog.c", kProgram);
  ASSERT_EQ(korun({"prog.c"}).status, 3);
  fs::remove(work / "cache/prog.c.exe");
  ChildResult again = korun({"prog.c"});
  EXPECT_EQ(again.err, kRebuilt);
  EXPECT_EQ(again.out, "42");
  EXPECT_EQ(again.status, 3);
  EXPECT_EQ(kox0Calls(), 2);
}

TEST_F(Korun, RebuildsAfterAnEditOfTheSameLength) {
  write("prog.c", "pr 1;\n");
  ASSERT_EQ(korun({"prog.c"}).out, "1");
  write("prog.c", "pr 2;\n");
  ChildResult edited = korun({"prog.c"});
  EXPECT_EQ(edited.err, kRebuilt);
  EXPECT_EQ(edited.out, "2");
  EXPECT_EQ(kox0Calls(), 2);
}

// The copy is compared whole: a source cut to a prefix of it, or grown
// past it, is another source.
TEST_F(Korun, RebuildsWhenTheSourceBecomesAPrefixOfItsCopyOrGrows) {
  write("prog.c", "pr 1;\npr 2;\n");
  ASSERT_EQ(korun({"prog.c"}).out, "12");
  write("prog.c", "pr 1;\n");
  ChildResult cut = korun({"prog.c"});
  EXPECT_EQ(cut.err, kRebuilt);
  EXPECT_EQ(cut.out, "1");
  write("prog.c", "pr 1;\npr 3;\n");
  ChildResult grown = korun({"prog.c"});
  EXPECT_EQ(grown.err, kRebuilt);
  EXPECT_EQ(grown.out, "13");
}

// The copy, the key and the executable take their modes from the umask, as
// files that korun made with open() would.
TEST_F(Korun, EntryFilesFollowTheUmask) {
  struct Case {
    const char* umask;
    fs::perms file, exe;
  } cases[] = {
      {"022", fs::perms(0644), fs::perms(0755)},
      {"077", fs::perms(0600), fs::perms(0700)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.umask);
    const std::string name = std::string("u") + c.umask + ".c";
    write(name, "pr 1;\n");
    ChildResult r = runChild(
        {.argv = {"/bin/sh", "-c", std::string("umask ") + c.umask + " && exec \"$0\" \"$1\"",
                  KORUN_EXE, name},
         .dir = work,
         .env = {{"PATH", pathWith(wrap)}}});
    ASSERT_EQ(r.out, "1") << r.err;
    auto mode = [&](const std::string& file) {
      return fs::status(work / "cache" / file).permissions() & fs::perms::all;
    };
    EXPECT_EQ(mode(name), c.file);
    EXPECT_EQ(mode(name + ".key"), c.file);
    EXPECT_EQ(mode(name + ".exe"), c.exe);
  }
}

// A failed build records nothing, so going back to the built text finds the
// copy and the old executable again.
TEST_F(Korun, FailedEditKeepsTheLastBuildAndTheEditBackRunsIt) {
  write("prog.c", "pr 1;\n");
  ASSERT_EQ(korun({"prog.c"}).status, 0);

  write("prog.c", "pr 1;\npr nothere;\n");
  ChildResult broken = korun({"prog.c"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out, "");
  EXPECT_EQ(broken.err.rfind("compiling...\n", 0), 0u) << broken.err;
  EXPECT_NE(broken.err.find("prog.c:2:"), std::string::npos) << "gcc points at the source line\n"
                                                             << broken.err;
  EXPECT_EQ(broken.err.find("done."), std::string::npos);
  EXPECT_EQ(read("cache/prog.c"), "pr 1;\n");

  write("prog.c", "x = a $ b;\n");
  ChildResult untranslatable = korun({"prog.c"});
  EXPECT_EQ(untranslatable.status, 1);
  EXPECT_EQ(untranslatable.err, "compiling...\nsyntax error : $ b;\n");
  EXPECT_EQ(read("cache/prog.c"), "pr 1;\n");

  write("prog.c", "pr 1;\n");
  ChildResult back = korun({"prog.c"});
  EXPECT_EQ(back.err, "");
  EXPECT_EQ(back.out, "1");
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(kox0Calls(), 3);
}

TEST_F(Korun, EmptySourceMatchesItsEmptyCopy) {
  write("empty.c", "");
  ChildResult first = korun({"empty.c"});
  EXPECT_EQ(first.err, kRebuilt);
  EXPECT_EQ(first.status, 0);
  ChildResult cached = korun({"empty.c"});
  EXPECT_EQ(cached.err, "");
  EXPECT_EQ(cached.out, "");
  EXPECT_EQ(cached.status, 0);
  EXPECT_EQ(kox0Calls(), 1);
}

TEST_F(Korun, TwoSpellingsShareOneCacheEntry) {
  fs::create_directory(work / "demo");
  write("demo/ball.c", "pr 1;\n");
  write("demo_ball.c", "pr 22;\n");
  EXPECT_EQ(korun({"demo/ball.c"}).out, "1");
  EXPECT_EQ(korun({"demo_ball.c"}).out, "22");
  EXPECT_EQ(korun({"demo/ball.c"}).out, "1");
  EXPECT_EQ(kox0Calls(), 3);
  EXPECT_EQ(entries(work / "cache"),
            (Strings{"demo_ball.c", "demo_ball.c.exe", "demo_ball.c.key"}));

  write("demo_ball.c", "pr 1;\n");
  ChildResult same = korun({"demo_ball.c"});
  EXPECT_EQ(same.err, "");
  EXPECT_EQ(same.out, "1");
  EXPECT_EQ(kox0Calls(), 3);
}

// The name reaches the commands as one quoted word each: it builds, runs, and
// none of its parts runs as a command of its own.
TEST_F(Korun, NameWithBlanksAndShellCharacters) {
  const std::string name = "a b;touch x1 & 'q' $(touch x2) `touch x3` |x>y \"z\\\".c";
  write(name, "pr 7;\n");
  ChildResult first = korun({name});
  EXPECT_EQ(first.err, kRebuilt);
  EXPECT_EQ(first.out, "7");
  EXPECT_EQ(first.status, 0);
  ChildResult cached = korun({name});
  EXPECT_EQ(cached.err, "");
  EXPECT_EQ(cached.out, "7");
  EXPECT_EQ(entries(work), (Strings{".tmp_made", name, "cache", "tmp.c", "tmp_map.txt"}));
  std::string entry = name;
  std::replace(entry.begin(), entry.end(), '\\', '_');
  EXPECT_EQ(entries(work / "cache"), (Strings{entry, entry + ".exe", entry + ".key"}));
}

TEST_F(Korun, RefusesWithoutWritingAnything) {
  struct Case {
    Strings args;
    std::string err;
  };
  const std::string longest(1017, 'a'), tooLong(1018, 'a');
  const Case cases[] = {
      {{}, "usage: korun SOURCE\n"},
      {{"missing.c"}, "fopen error: missing.c\n"},
      {{"cache"}, "fopen error: cache\n"},  // opens, but does not read
      {{longest}, "fopen error: " + longest + "\n"},
      {{tooLong}, "korun: the source path is longer than 1017 characters\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no argument" : c.args[0].substr(0, 20));
    ChildResult r = korun(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(entries(work), Strings{"cache"});
    EXPECT_EQ(entries(work / "cache"), Strings{});
  }
  EXPECT_EQ(kox0Calls(), 0);
}

TEST_F(Korun, MissingCacheDirectoryIsNamed) {
  fs::remove(work / "cache");
  write("prog.c", kProgram);
  ChildResult r = korun({"prog.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("korun: the directory cache does not exist; create it with: mkdir cache\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(work / "cache"));
}

// A file where the folder belongs: named before anything runs or is made.
TEST_F(Korun, CacheThatIsNoDirectoryIsNamed) {
  fs::remove(work / "cache");
  write("cache", "");
  write("prog.c", kProgram);
  ChildResult r = korun({"prog.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "korun: cache is not a directory\n");
  EXPECT_EQ(entries(work), (Strings{"cache", "prog.c"}));
  EXPECT_EQ(kox0Calls(), 0);
}

// A name whose entry would not fit the folder's name length gets a shorter
// entry of its own: its first characters and a hash of the whole name.
TEST_F(Korun, LongNamesGetShorterEntriesOfTheirOwn) {
  const std::string a = std::string(250, 'a') + "1.c", b = std::string(250, 'a') + "2.c";
  write(a, "pr 1;\n");
  write(b, "pr 2;\n");
  EXPECT_EQ(korun({a}).out, "1");
  EXPECT_EQ(korun({b}).out, "2");
  ChildResult cached = korun({a});
  EXPECT_EQ(cached.err, "");
  EXPECT_EQ(cached.out, "1");
  EXPECT_EQ(kox0Calls(), 2);
  Strings names = entries(work / "cache");
  ASSERT_EQ(names.size(), 6u);
  for (const std::string& n : names) {
    EXPECT_TRUE(n.starts_with(std::string(234, 'a') + "~")) << n;
    EXPECT_LE(n.size(), 255u) << n;
  }
  // A name that fits keeps its entry name.
  const std::string fits = std::string(251 - 2, 'f') + ".c";
  write(fits, "pr 3;\n");
  EXPECT_EQ(korun({fits}).out, "3");
  EXPECT_TRUE(fs::exists(work / "cache" / (fits + ".exe")));
}

// Links planted in the cache are replaced, never written through.
TEST_F(Korun, LinksPlantedInTheCacheAreNotWrittenThrough) {
  write("important", "keep me\n");
  write("tool", "keep me too\n");
  fs::create_symlink("../important", work / "cache/x.c");
  fs::create_symlink("../tool", work / "cache/x.c.exe");
  write("x.c", "pr 5;\n");
  ChildResult r = korun({"x.c"});
  EXPECT_EQ(r.err, kRebuilt);
  EXPECT_EQ(r.out, "5");
  EXPECT_EQ(read("important"), "keep me\n");
  EXPECT_EQ(read("tool"), "keep me too\n");
  EXPECT_FALSE(fs::is_symlink(work / "cache/x.c"));
  EXPECT_FALSE(fs::is_symlink(work / "cache/x.c.exe"));
  EXPECT_EQ(read("cache/x.c"), "pr 5;\n");
  EXPECT_EQ(entries(work / "cache"), (Strings{"x.c", "x.c.exe", "x.c.key"}));
}

// A directory where the copy belongs cannot be written as a file; the build
// itself succeeded, so the program still runs.
TEST_F(Korun, CopyThatCannotBeWrittenIsReportedAndTheProgramRuns) {
  write("prog.c", kProgram);
  fs::create_directory(work / "cache/prog.c");
  ChildResult r = korun({"prog.c"});
  EXPECT_EQ(r.err,
            "compiling...\nkorun: cannot write the copy cache/prog.c: Is a directory\ndone.\n");
  EXPECT_EQ(r.out, "42");
  EXPECT_EQ(r.status, 3);
}

// The cache on a full disk. A build whose executable cannot be stored
// changes nothing of the entry; one whose copy cannot be written runs its
// program and leaves no copy, so the next run builds again. No half file
// and no temporary file stays behind.
TEST_F(Korun, AFullCacheKeepsEveryEntryWhole) {
  SmallFs disk(8192);
  if (disk.path.empty()) GTEST_SKIP() << disk.skip;
  fs::remove(work / "cache");
  fs::create_directory_symlink(disk.path, work / "cache");
  write("prog.c", "pr 1;\n");
  ASSERT_EQ(korun({"prog.c"}).out, "1");
  const size_t exeSize = fs::file_size(work / "cache/prog.c.exe");

  disk.fill();
  write("prog.c", "pr 2;\n");
  ChildResult full = korun({"prog.c"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.out, "");
  EXPECT_TRUE(full.err.starts_with("compiling...\n")) << full.err;
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
  EXPECT_EQ(entries(work / "cache"), (Strings{".filler", "prog.c", "prog.c.exe", "prog.c.key"}));
  write("prog.c", "pr 1;\n");
  ChildResult old = korun({"prog.c"});
  EXPECT_EQ(old.err, "");
  EXPECT_EQ(old.out, "1");

  // Room for the executable and not for the copy.
  fs::remove(work / "cache/.filler");
  fs::remove(work / "cache/prog.c.exe");
  fs::remove(work / "cache/prog.c");
  fs::remove(work / "cache/prog.c.key");
  disk.fill(".filler", (exeSize + 4095) / 4096 * 4096);
  write("prog.c", "pr 3;\n");
  ChildResult noCopy = korun({"prog.c"});
  EXPECT_EQ(
      noCopy.err,
      "compiling...\nkorun: cannot write the copy cache/prog.c: No space left on device\ndone.\n");
  EXPECT_EQ(noCopy.out, "3");
  EXPECT_EQ(entries(work / "cache"), (Strings{".filler", "prog.c.exe"}));
  fs::remove(work / "cache/.filler");
  ChildResult again = korun({"prog.c"});
  EXPECT_EQ(again.err, kRebuilt);
  EXPECT_EQ(again.out, "3");
  EXPECT_EQ(read("cache/prog.c"), "pr 3;\n");
}

TEST_F(Korun, ProgramKilledByASignalGives128PlusItsNumber) {
  write("prog.c", ";//1#include <signal.h>\nraise(SIGTERM);\n");
  EXPECT_EQ(korun({"prog.c"}).status, 128 + 15);
  ChildResult cached = korun({"prog.c"});
  EXPECT_EQ(cached.err, "");
  EXPECT_EQ(cached.status, 128 + 15);
}

// A cached run starts the program before korun's C library does
// (korun/cached.c): the program must see the environment that a build run
// gives it, for each way PATH and C_INCLUDE_PATH can stand.
TEST_F(Korun, CachedRunGivesTheEnvironmentOfABuildRun) {
  const std::string dir = fs::path(KORUN_EXE).parent_path().string();
  const std::string program =
      "#include <stdlib.h>\n"
      "printf(\"[%s] [%s]\\n\", getenv(\"PATH\"), getenv(\"C_INCLUDE_PATH\"));\n";
  const std::string path = pathWith(wrap);
  struct Case {
    std::vector<EnvChange> env;
  } cases[] = {
      {{{"PATH", path}, {"C_INCLUDE_PATH"}}},
      {{{"PATH", path}, {"C_INCLUDE_PATH", ""}}},
      {{{"PATH", path}, {"C_INCLUDE_PATH", "/usr/include/x:" + dir + "/vesk1"}}},
      {{{"PATH", wrap.string() + ":" + dir + ":/usr/bin:/bin"}, {"C_INCLUDE_PATH", "/x"}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "env" + std::to_string(n++) + ".c";
    write(name, program);
    ChildRun run{.argv = {KORUN_EXE, name}, .dir = work, .env = c.env};
    ChildResult built = runChild(run), cached = runChild(run);
    EXPECT_EQ(built.err, kRebuilt) << name;
    EXPECT_EQ(cached.err, "") << name;
    EXPECT_NE(built.out.find(dir + "/vesk1]"), std::string::npos) << built.out;
    EXPECT_EQ(cached.out, built.out) << name;
  }
}
