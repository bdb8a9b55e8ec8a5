// korun meeting crepl: the "run" line, and a crepl history run as a program.
#include <string>

#include "fixture.h"

using CreplRun = KorunDir;

TEST_F(CreplRun, RunLineInEitherCaseReachesKorun) {
  write("prog.c", "pr 42;\n");
  ChildResult r = run({CREPL_EXE}, "run prog.c\nRUN prog.c\nexit\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1ko>42\n1ko>42\n1ko>");
  EXPECT_EQ(r.err, "compiling...\ndone.\n");
}

// The file name after "run " is one word for the shell, whatever it holds.
TEST_F(CreplRun, RunLineQuotesTheFileName) {
  write("my prog (1).c", "pr 7;\n");
  write("it's.c", "pr 8;\n");
  ChildResult r = run({CREPL_EXE}, "run my prog (1).c\nrun it's.c\nrun x.c; touch added\nexit\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1ko>7\n1ko>8\n1ko>\n1ko>");
  EXPECT_EQ(r.err, "compiling...\ndone.\ncompiling...\ndone.\nfopen error: x.c; touch added\n");
  EXPECT_FALSE(std::filesystem::exists(work / "added"));
}

// Without the counting wrapper on PATH, korun finds kox0 beside itself.
TEST_F(CreplRun, HistoryFileRunsAsAProgram) {
  ChildResult session =
      run({CREPL_EXE},
          ";int a = 5\n;//1static int twice(int x) { return 2 * x; }\n;pr twice(a)\nexit\n");
  ASSERT_EQ(session.status, 0) << session.err;
  ASSERT_EQ(read("kox0hist.c"),
            ";int a = 5;\n;//1static int twice(int x) { return 2 * x; };\n;pr (twice(a));\n");

  ChildResult program = run({KORUN_EXE, "kox0hist.c"});
  EXPECT_EQ(program.err, "compiling...\ndone.\n");
  EXPECT_EQ(program.out, "10");
  EXPECT_EQ(program.status, 0);
}

// korun's program crashing is told at crepl's prompt as a program line's
// is; an exit status is korun's to give, so it says nothing more.
TEST_F(CreplRun, ACrashThroughKorunIsTold) {
  write("crash.c", "int *p = 0;\n*p = 1;\n");
  write("three.c", "pr 3;\nexit(3);\n");
  ChildResult r = run({CREPL_EXE}, "run crash.c\nrun crash.c\nrun three.c\n");
  EXPECT_EQ(r.out, "1ko>\n1ko>\n1ko>3\n1ko>");
  EXPECT_EQ(r.err,
            "compiling...\ndone.\n"
            "the program stopped: segmentation fault (signal 11)\n"
            "the program stopped: segmentation fault (signal 11)\n"
            "compiling...\ndone.\n");
}
