// Every message of the compiler, byte for byte, and the fatal exits.
#include <pthread.h>

#include <string>

#include "compiler_fixture.h"

namespace {

struct MessageCase {
  const char* source;
  std::string message;
};

TEST(Messages, CompileErrors) {
  const MessageCase cases[] = {
      {"x y", "syntax error : x y ; \n"},
      {"a = 1; $x", "syntax error : $x\n"},
      {"while (x) { y = 1; }", "syntax error : while ( x )\n"},
      {"else if (x) {", "syntax error : else if ( x\n"},
      {"if (x) y = 1;", "syntax error : if ( x )\n"},
      {"vRnd(1, 2);", "syntax error : vRnd ( 1 ,\n"},
      {"foo(1);", "syntax error : foo ( 1 )\n"},
      {"x = a | b;", "syntax error : x = a |\n"},
      {"x = 1; y = (a;", "syntax error : y = ( a\n"},
      {"for (i = 0, j = 0; i < 3; i++) { }", "syntax error : for ( i =\n"},
      {"print ;", ""},  // an expression statement of the word print
      {"x = 1; }} y", "syntax error : } } y ;\n"},
      {"break x;", "syntax error : break x ; ;\n"},
      {"int a[2] = {1, 2", "syntax error : int a [ 2\n"},
      {"int a[3] = {1, -};", "syntax error : int a [ 3\n"},
      {"int a[3] = {-, 1};", "syntax error : int a [ 3\n"},
      {"int a[3] = {1, - - 2};", "syntax error : int a [ 3\n"},
      {"int a[3] = {1 -}, b;", "syntax error : int a [ 3\n"},
      {"int a[n +];", ""},  // a + with nothing behind it reads code 0
      {"int x[];", "syntax error : x [ ] ;\n"},
      {"int y = (1;", "syntax error : y = ( 1\n"},
      {"if (x) {", "block nesting error (bd=10, lbd=0)\n"},
      {"for (;;) {", "block nesting error (bd=10, lbd=10)\n"},
      {"for (;;) { if (x) { } else {", "block nesting error (bd=20, lbd=10)\n"},
      {"if (x) { } else { } else { }", "syntax error : else { } ;\n"},
      {"goto nowhere_yet;", ""},  // an unplaced new label reads 0: the start
  };
  for (const MessageCase& c : cases) {
    Compiled r = compileText(c.source);
    // An empty message marks a source that has to compile, so this one column decides both checks:
    // return code 0 with no output, or 1 with exactly this text.
    EXPECT_EQ(r.rc, c.message.empty() ? 0 : 1) << c.source;
    EXPECT_EQ(r.out, c.message) << c.source;
  }
  EXPECT_EQ(compile(nullptr), 1);
}

TEST(Messages, BlockStackHoldsNinetyNineBlocks) {
  std::string open, close;
  for (int i = 0; i < 99; i++) open += "if (x) {\n", close += "}\n";
  Compiled r = compileText((open + close).c_str());
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "");

  // Each open block adds 10 to bd, and lbd is the value at the innermost loop. The source asks for
  // 50 + 99 = 149 blocks and the error comes with 99 open: bd=990 covers the 50 loops and 49 of
  // the ifs, while lbd stays at 50 * 10 = 500.
  std::string loops;
  for (int i = 0; i < 50; i++) loops += "for (;;) {\n";
  r = compileText((loops + open).c_str());
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.out, "block nesting error (bd=990, lbd=500)\n");
}

// (a+b) + ((a+b) + (...)): every left operand holds a temporary while the
// right one is compiled.
std::string heldTemporaries(int n) {
  std::string s;
  // For n = 2 the text is (a+b) + ((a+b) + ((a+b))), which is n held sums and one innermost sum.
  for (int i = 0; i < n; i++) s += "(a+b) + (";
  s += "(a+b)";
  s.append(n, ')');
  return s;
}

TEST(Messages, TemporariesRunOut) {
  // Eight held sums and the innermost one take nine temporaries. The addition that joins the last
  // two takes its result before it gives its operands back, which makes ten.
  std::string ten = "x = " + heldTemporaries(8) + ";";
  Compiled r = compileText(ten.c_str());
  EXPECT_EQ(r.rc, 0) << r.out;

  // One level more needs an eleventh. The failed allocation prints its own line first and then
  // fails the statement as a syntax error.
  std::string eleven = "x = " + heldTemporaries(9) + ";";
  r = compileText(eleven.c_str());
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.out, "tmpAlloc: error\nsyntax error : x = ( a\n");

  // The numbering starts at _t0 again although the statement before failed halfway. _t2 is taken
  // while _t0 and _t1 are still operands; after that OpSub can reuse _t0.
  r = compileText("y = a[i] * b[j] - c;");  // all ten are free again
  EXPECT_EQ(r.listing,
            "OpArrGet a i _t0 -\nOpArrGet b j _t1 -\nOpMul _t2 _t0 _t1 -\nOpSub _t0 _t2 c -\n"
            "OpCpy y _t0 - -\nOpEnd - - - -\n");
}

std::string nested(int n) {
  std::string text = "x = ";
  text.append(n, '(').append("1").append(n, ')').append(";");
  return text;
}

TEST(Messages, DeepNestingFailsTheStatement) {
  for (int n : {5000, 20000}) {
    Compiled r = compileText(nested(n).c_str());
    EXPECT_EQ(r.rc, n > 5000) << n;
    EXPECT_EQ(r.out, n > 5000 ? "syntax error : x = ( (\n" : "") << n;
  }
}

// On a small stack the nesting that fits the default one fails the same way
// before the stack ends; shallow nesting still compiles.
TEST(Messages, DeepNestingOnASmallStackFailsTheStatement) {
  struct Job {
    int depth;
    Compiled r;
  } jobs[] = {{200, {}}, {5000, {}}, {100000, {}}};
  for (Job& job : jobs) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 512 * 1024);
    pthread_t thread;
    auto body = [](void* arg) -> void* {
      Job* j = static_cast<Job*>(arg);
      j->r = compileText(nested(j->depth).c_str());
      return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, &job), 0);
    // The thread writes its result through a pointer into jobs, so job.r may be read only after
    // the join.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(job.r.rc, job.depth > 200) << job.depth;
    EXPECT_EQ(job.r.out, job.depth > 200 ? "syntax error : x = ( (\n" : "") << job.depth;
  }
}

TEST(Messages, BadLabels) {
  compilerInit();
  const struct {
    const char* source;
    int32_t value;  // what the label's slot holds before compiling
  } cases[] = {
      {"goto L;", 7},                           // no multiple of 5
      {"goto L;", -5},                          // negative
      {"goto L; x = 1;", 15},                   // behind the OpEnd
      {"if (a < b) goto L;", 1000000},          // far behind it
      {"vSetPix(w, 1, 2, 3); goto L;", 5},      // the OpArgs of a call group
      {"vEchBox(w, 1, 2, 3, 4, 5, 6, 7); goto L;", 10},
      {"for (;;) { if (L) goto L; }", 3},
  };
  int32_t label = internToken("L");
  for (const auto& c : cases) {
    // The slot is an offset into the code, five entries per instruction. In "goto L; x = 1;" the
    // OpGoto is at 0, the OpCpy at 5 and the OpEnd at 10, so 10 is the last valid target and 15 is
    // refused. The value has to be in place before the compile, which reads it for the goto.
    tokenVal[label] = c.value;
    Compiled r = compileText(c.source);
    EXPECT_EQ(r.rc, 1) << c.source << " with L = " << c.value;
    EXPECT_EQ(r.out, "bad label : L\n") << c.source;
  }
  // A label at the OpEnd, and one placed by an earlier program, are fine.
  tokenVal[label] = 10;
  Compiled r = compileText("goto L; x = 1;");
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.listing, "OpGoto L 10 - -\nOpCpy x 1 - -\nOpEnd - - - -\n");
  // Placing L in the program replaces the 10 left in its slot. The OpGoto fills entries 0 to 4, so
  // the jump now goes to the OpEnd at 5.
  r = compileText("goto L; L:");
  EXPECT_EQ(r.listing, "OpGoto L 5 - -\nOpEnd - - - -\n");
}

TEST(Fatal, IcBufferFull) {
  std::string fits;
  // Each line becomes one OpCpy, so with the OpEnd there are IcMaxInstrs - 1 instructions. At five
  // entries each, count=9995 means 1999 of them.
  for (int i = 0; i < IcMaxInstrs - 2; i++) fits += "x = y;\n";  // and OpEnd
  ChildResult r = runChild({.body = [&] {
    int rc = compileText(fits.c_str()).rc;
    std::printf("rc=%d count=%d\n", rc, icCount);
  }});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "rc=0 count=9995\n");

  // One more line brings the program to 2000 instructions, which already counts as full. The error
  // ends the process, so the compile runs in a child.
  std::string over = fits + "x = y;\n";
  r = runChild({.body = [&] {
    compilerInit();
    compile(over.c_str());
  }});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "ic buffer full\n");
}

TEST(Fatal, TooManyTokensWhileCompiling) {
  std::string names;
  // The names n0 to n999 all differ, so each needs a token of its own.
  for (int i = 0; i < 1000; i++) names.append("n").append(std::to_string(i)).append(" = 1;\n");
  ChildResult r = runChild({.body = [&] {
    compilerInit();
    compile(names.c_str());
  }});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "too many tokens\n");
}

}  // namespace
