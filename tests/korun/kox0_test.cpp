// kox0 on its own: the C it writes and the errors it keeps out of that C.
#include <string>

#include "fixture.h"

using Kox0 = KorunDir;

TEST_F(Kox0, WritesTheFileInTheProgramFrame) {
  write("prog.c", "PR 5;\n;//1int g;\nif (g)\n  pr g\n");
  ChildResult r = run({KOX0_EXE, "prog.c"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("#include <vesk1.c>\n", 0), 0u);
  // PR comes out in lower case, and the last pr gets its parentheses but no semicolon, since the
  // source has none there.
  const std::string body = "\n#line 1 \"prog.c\"\npr (5);\n;//1int g;\nif (g)\n  pr (g)\n}\n";
  ASSERT_GE(r.out.size(), body.size());
  EXPECT_EQ(r.out.substr(r.out.size() - body.size()), body);
  // A missing declaration gives npos, the largest size_t, so the comparison below fails then too.
  size_t fileScope = r.out.find("\nint g;\n");
  EXPECT_LT(fileScope, r.out.find("void vMain(VComArg *vCA)"));
}

TEST_F(Kox0, ErrorsGoToStandardErrorOnly) {
  struct Case {
    std::string content;  // written to prog.c unless empty
    std::vector<std::string> args;
    std::string err;
  };
  // The explicit length 12 keeps the text behind the zero byte; "pr 1;" fills offsets 0 to 4,
  // which puts the zero at 5.
  const Case cases[] = {
      {"", {}, "usage: kox0 FILE\n"},
      {"", {"missing.c"}, "kox0: cannot read missing.c: No such file or directory\n"},
      {"pr 1;\nx = a $ b;\n", {"prog.c"}, "syntax error : $ b;\n"},
      {std::string("pr 1;\0pr 2;\n", 12), {"prog.c"}, "kox0: prog.c: a zero byte at offset 5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    if (!c.content.empty()) write("prog.c", c.content);
    std::vector<std::string> argv{KOX0_EXE};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ChildResult r = run(argv);
    EXPECT_EQ(r.status, 1);
    // In the syntax error case the first line is valid, so empty output also shows that no partial
    // C is written.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}
