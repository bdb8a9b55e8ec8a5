// Builds at the same time in one folder: korun on different files and on
// one file, and two crepl sessions. Each runs its own program, and every
// cache entry holds the executable built from its copy.
#include <algorithm>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "fixture.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

const std::string kRebuilt = "compiling...\ndone.\n";

class Concurrency : public KorunDir {
 protected:
  // Starts argv in folder dir; all of them run at once.
  Child& start(const fs::path& dir, Strings argv, const std::string& input = "") {
    return children.emplace_back(ChildRun{.argv = std::move(argv), .input = input, .dir = dir});
  }

  std::list<Child> children;
};

struct Source {
  std::string name, text, out;
};

TEST_F(Concurrency, BuildsInOneFolderDoNotMix) {
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; round++) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const fs::path dir = root / ("round" + std::to_string(round));
    fs::create_directories(dir / "cache");
    const std::string n = std::to_string(round);
    const Source sources[] = {{"a.c", "pr 111" + n + ";\n", "111" + n},
                              {"b.c", "pr 222" + n + ";\n", "222" + n},
                              {"s.c", "pr 333" + n + ";\n", "333" + n}};
    for (const Source& s : sources) writeFile(dir / s.name, s.text);

    children.clear();
    Child& a = start(dir, {KORUN_EXE, "a.c"});
    Child& b = start(dir, {KORUN_EXE, "b.c"});
    std::vector<Child*> same;
    for (int i = 0; i < 4; i++) same.push_back(&start(dir, {KORUN_EXE, "s.c"}));
    Child& crepl1 = start(dir, {CREPL_EXE}, "pr 1001\npr 1002\npr 1003\n");
    Child& crepl2 = start(dir, {CREPL_EXE}, "pr 2001\npr 2002\npr 2003\n");

    ChildResult ra = a.finish(), rb = b.finish();
    EXPECT_EQ(ra.out, sources[0].out);
    EXPECT_EQ(ra.err, kRebuilt);
    EXPECT_EQ(ra.status, 0);
    EXPECT_EQ(rb.out, sources[1].out);
    EXPECT_EQ(rb.err, kRebuilt);
    EXPECT_EQ(rb.status, 0);
    int built = 0;
    for (Child* c : same) {
      ChildResult r = c->finish();
      EXPECT_EQ(r.out, sources[2].out);
      EXPECT_EQ(r.status, 0);
      // A run that waited for the build of the same source runs its result.
      EXPECT_TRUE(r.err == kRebuilt || r.err.empty()) << r.err;
      built += r.err == kRebuilt;
    }
    EXPECT_GE(built, 1);
    ChildResult r1 = crepl1.finish(), r2 = crepl2.finish();
    EXPECT_EQ(r1.out, "1ko>1001\n1ko>1002\n1ko>1003\n1ko>");
    EXPECT_EQ(r1.err, "");
    EXPECT_EQ(r2.out, "1ko>2001\n1ko>2002\n1ko>2003\n1ko>");
    EXPECT_EQ(r2.err, "");

    EXPECT_EQ(entries(dir), (Strings{".tmp_made", "a.c", "b.c", "cache", "s.c", "tmp.c", "tmp.exe",
                                     "tmp_map.txt"}));
    EXPECT_EQ(entries(dir / "cache"), (Strings{"a.c", "a.c.exe", "a.c.key", "b.c", "b.c.exe",
                                               "b.c.key", "s.c", "s.c.exe", "s.c.key"}));
    for (const Source& s : sources) {
      EXPECT_EQ(readFile(dir / "cache" / s.name), s.text);
      ChildResult exe =
          runChild({.argv = {(dir / "cache" / (s.name + ".exe")).string()}, .dir = dir});
      EXPECT_EQ(exe.out, s.out) << s.name;
      ChildResult cached = runChild({.argv = {KORUN_EXE, s.name}, .dir = dir});
      EXPECT_EQ(cached.out, s.out) << s.name;
      EXPECT_EQ(cached.err, "") << s.name;
    }
  }
}

// crepl holds the build lock while its program runs: a cached run goes on
// meanwhile, a build waits for the end of it.
TEST_F(Concurrency, ACachedRunDoesNotWaitForABuildThatRuns) {
  write("a.c", "pr 1;\n");
  ASSERT_EQ(korun({"a.c"}).out, "1");
  Child crepl({.argv = {CREPL_EXE},
               .input = "printf(\"waiting\\n\"); fflush(stdout); FILE *f; "
                        "while (!(f = fopen(\"go\", \"r\"))) vWait(10); fclose(f); pr 2\n",
               .dir = work});
  ASSERT_TRUE(crepl.waitForOutput("1ko>waiting\n"));

  ChildResult cached = korun({"a.c"});
  EXPECT_EQ(cached.out, "1");
  EXPECT_EQ(cached.err, "");
  EXPECT_FALSE(crepl.ended());

  write("b.c", "pr 3;\n");
  Child build({.argv = {KORUN_EXE, "b.c"}, .dir = work});
  EXPECT_FALSE(build.waitForOutput("3", 0, std::chrono::milliseconds(500)));
  write("go", "");
  EXPECT_EQ(crepl.finish().out, "1ko>waiting\n2\n1ko>");
  ChildResult b = build.finish();
  EXPECT_EQ(b.out, "3");
  EXPECT_EQ(b.err, kRebuilt);
}

// A file saved while the build waits for the folder's lock is built as it
// is then, and recorded so: the old text, run again, runs the old program.
TEST_F(Concurrency, ASourceSavedWhileTheBuildWaitsIsRecordedAsBuilt) {
  write("p.c", "pr 1;\nprlf;\n");
  write("tmp.c", "");
  HeldLock otherBuild(work / "tmp.c", true);
  Child build({.argv = {KORUN_EXE, "p.c"}, .dir = work, .env = {{"PATH", pathWith(wrap)}}});
  ASSERT_TRUE(build.waitUntilBlockedOnLock(work / "tmp.c")) << build.err();
  write("p.c", "pr 2;\nprlf;\n");
  otherBuild.release();
  ChildResult saved = build.finish();
  EXPECT_EQ(saved.out, "2\n");
  EXPECT_EQ(saved.err, kRebuilt);
  write("p.c", "pr 1;\nprlf;\n");
  ChildResult old = korun({"p.c"});
  EXPECT_EQ(old.out, "1\n");
  EXPECT_EQ(old.err, kRebuilt);
}

// A file saved while kox0 reads it: what was built is unknown, so it is
// not recorded, and the next run builds again.
TEST_F(Concurrency, ASourceSavedDuringTheBuildIsNotRecorded) {
  write("p.c", "pr 1;\n");
  const std::string kox0 = readFile(wrap / "kox0");
  writeFile(wrap / "kox0",
            "#!/bin/sh\nprintf 'pr 2;\\n' > p.c\n" + kox0.substr(kox0.find('\n') + 1));
  ChildResult during = korun({"p.c"});
  EXPECT_EQ(during.out, "2");
  EXPECT_EQ(
      during.err,
      "compiling...\nkorun: p.c changed during the build; the next run builds it again\ndone.\n");
  writeFile(wrap / "kox0", kox0);
  write("p.c", "pr 1;\n");
  ChildResult again = korun({"p.c"});
  EXPECT_EQ(again.out, "1");
  EXPECT_EQ(again.err, kRebuilt);
}

// While another process holds the cache folder's lock shared (a cached run
// starting its program), a build does not store its entry.
TEST_F(Concurrency, StoringAnEntryWaitsForTheCachedRunsToStart) {
  write("a.c", "pr 4;\n");
  HeldLock cachedRun(work / "cache", false);
  Child build({.argv = {KORUN_EXE, "a.c"}, .dir = work, .env = {{"PATH", pathWith(wrap)}}});
  ASSERT_TRUE(build.waitUntilBlockedOnLock(work / "cache")) << build.err();
  EXPECT_EQ(build.err().find("done."), std::string::npos);
  EXPECT_FALSE(fs::exists(work / "cache/a.c.exe"));
  cachedRun.release();
  ChildResult built = build.finish();
  EXPECT_EQ(built.out, "4");
  EXPECT_EQ(built.err, kRebuilt);
}

}  // namespace
