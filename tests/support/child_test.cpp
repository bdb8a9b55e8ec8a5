// The child runner that every test relies on: what it hands over and
// collects, and the ends a test must never hang on.
#include "tests/support/child.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/files.h"

namespace {

using std::chrono::milliseconds;

TEST(Child, HandsOverInputEnvironmentAndFolder) {
  TempDir dir;
  setenv("VTEST_GONE", "here", 1);
  ChildResult r = runChild(
      {.argv = {"sh", "-c", "cat; pwd; echo \"$VTEST_SET${VTEST_GONE-unset}\" >&2; exit 3"},
       .input = "typed\n",
       .dir = dir.path,
       .env = {{"VTEST_SET", "set-"}, {"VTEST_GONE", std::nullopt}}});
  unsetenv("VTEST_GONE");
  EXPECT_EQ(r.status, 3);
  EXPECT_FALSE(r.signalled);
  EXPECT_EQ(r.out, "typed\n" + dir.path.string() + "\n");
  EXPECT_EQ(r.err, "set-unset\n");
}

// Names are looked up on the child's PATH, not the test's.
TEST(Child, FindsTheProgramOnItsOwnPath) {
  TempDir dir;
  writeFile(dir / "vtest-probe", "#!/bin/sh\necho found\n");
  std::filesystem::permissions(dir / "vtest-probe", std::filesystem::perms::owner_all);
  ChildResult r = runChild({.argv = {"vtest-probe"}, .env = {{"PATH", pathWith(dir.path)}}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "found\n");
  EXPECT_EQ(runChild({.argv = {"vtest-probe"}}).status, 127);
}

TEST(Child, EndsThatMustNotHangTheTest) {
  struct Case {
    const char* what;
    ChildRun run;
    int status;
    bool timedOut;
  };
  const Case cases[] = {
      // More input than a pipe holds, to a child that never reads it.
      {"unread input", {.argv = {"true"}, .input = std::string(1 << 20, 'x')}, 0, false},
      {"time limit",
       {.argv = {"sleep", "30"}, .timeLimit = milliseconds(200)},
       128 + SIGKILL,
       true},
      {"signal", {.argv = {"sh", "-c", "kill -TERM $$"}}, 128 + SIGTERM, false},
      {"body", {.body = [] { std::printf("from the body"); }}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult r = runChild(c.run);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.timedOut, c.timedOut);
  }
}

TEST(Child, TalksWhileItRuns) {
  Child c({.argv = {"sh", "-c", "while read l; do echo \"got $l\"; done; echo end"}});
  c.type("one\n");
  ASSERT_TRUE(c.waitForOutput("got one\n"));
  EXPECT_FALSE(c.ended());
  c.type("two\n");
  ASSERT_TRUE(c.waitForOutput("got two\n", 8));
  ChildResult r = c.finish();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "got one\ngot two\nend\n");
}

}  // namespace
