// Hand-built ic for the executor's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/tokens.h"
#include "runtime/vesk.h"
#include "vm/exec.h"
#include "vm/ic.h"

// The code of a token; a number's text gives its value.
inline int32_t tok(const char* text) { return internToken(text); }

// A variable token holding a value.
inline int32_t var(const char* name, int32_t value) {
  int32_t t = internToken(name);
  tokenVal[t] = value;
  return t;
}

inline int32_t val(const char* name) { return tokenVal[internToken(name)]; }

struct RunResult {
  int rc;
  std::string out;
};

// A program under construction: instructions, each with its source line.
struct Ic {
  std::vector<int32_t> words;
  std::vector<int32_t> lines;

  // Returns the word index of the instruction.
  int32_t put(int32_t op, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0,
              int32_t line = 0) {
    int32_t at = static_cast<int32_t>(words.size());
    words.insert(words.end(), {op, a, b, c, d});
    lines.push_back(line);
    return at;
  }

  // Loads the program into the ic buffer (no OpEnd is added) and runs it.
  RunResult run() const {
    std::memset(icBuf, 0, sizeof icBuf);
    std::memset(icLine, 0, sizeof icLine);
    std::memcpy(icBuf, words.data(), words.size() * sizeof(int32_t));
    std::memcpy(icLine, lines.data(), lines.size() * sizeof(int32_t));
    icCount = static_cast<int32_t>(words.size());
    testing::internal::CaptureStdout();
    int rc = exec(vClockMs());
    return {rc, testing::internal::GetCapturedStdout()};
  }
};
