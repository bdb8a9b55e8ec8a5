// Shared set-up of the compiler's tests: the fixed tokens, running a
// compilation with its output captured, and (through runChild's body) code
// that ends its process.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "compiler/compile.h"
#include "compiler/tokens.h"
#include "tests/support/child.h"
#include "vm/disasm.h"
#include "vm/ic.h"

struct Compiled {
  int rc;
  std::string out;      // what the compiler printed
  std::string listing;  // the ic after a successful compilation
};

inline Compiled compileText(const char* text) {
  compilerInit();
  testing::internal::CaptureStdout();
  int rc = compile(text);
  std::string out = testing::internal::GetCapturedStdout();
  return {rc, out, rc == 0 ? disasm(icBuf, icCount) : ""};
}
