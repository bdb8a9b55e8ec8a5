/*
 * Formats the reason for a failure into one static buffer, which the next failure overwrites.
 */
#include "vm/vmerror.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/vesk.h"
#include "vm/objects.h"

static char errorText[256];

int vmFail(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  // A longer reason is cut to 255 characters plus the terminator.
  std::vsnprintf(errorText, sizeof errorText, fmt, ap);
  va_end(ap);
  return 1;
}

int vmNotText(int32_t value) { return vmFail("not a text: %s %d", objKindName(value), value); }

const char* vmErrorText() { return errorText; }

int vmInterruptedCall() { return vInterrupted() ? vmFail("interrupted") : 0; }
