#include "vm/vmerror.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/vesk.h"

static char errorText[256];

int vmFail(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(errorText, sizeof errorText, fmt, ap);
  va_end(ap);
  return 1;
}

const char* vmErrorText() { return errorText; }

int vmInterruptedCall() { return vInterrupted() ? vmFail("interrupted") : 0; }
