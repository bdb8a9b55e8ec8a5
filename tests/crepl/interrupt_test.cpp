// Ctrl+C, as a terminal sends it: SIGINT to crepl's whole process group.
#include <gtest/gtest.h>
#include <signal.h>

#include "session.h"

namespace {

// The child dies, crepl comes back to its prompt; at the prompt the same
// signal ends crepl.
TEST(CreplInterrupt, EndsTheChildThenCreplAtThePrompt) {
  const char* const children[] = {
      "shell echo started; sleep 60; echo finished",
      "printf(\"started\\n\"); fflush(stdout); for (;;) {}",
  };
  for (const char* child : children) {
    TempDir dir;
    Child s(crepl(dir.path));
    s.type(std::string(child) + "\n");
    ASSERT_TRUE(s.waitForOutput("started\n")) << child;
    s.signal(SIGINT);
    s.type("pr 5\n");
    ASSERT_TRUE(s.waitForOutput("5\n1ko>")) << child << ": " << s.out();
    s.signal(SIGINT);
    ChildResult end = s.finish();
    EXPECT_TRUE(end.signalled) << child;
    EXPECT_EQ(end.status, 128 + SIGINT) << child;
    EXPECT_EQ(end.out, "1ko>started\n\n1ko>5\n1ko>") << child;
  }
}

}  // namespace
