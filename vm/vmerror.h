// Runtime errors: a handler that meets a broken limit records why and the
// executor stops the run with one line naming it and the source line.
#pragma once

#include <cstdint>

// Records the reason; returns 1 so that a handler can `return vmFail(...)`.
[[gnu::cold, gnu::format(printf, 1, 2)]] int vmFail(const char* fmt, ...);

// vmFail for a value that holds no text: "not a text: number 7".
[[gnu::cold]] int vmNotText(int32_t value);

// The reason recorded last.
const char* vmErrorText();

// For a call that waits: 1 after vmFail("interrupted") when the wait ended
// because the run was interrupted, so that the call's own line is named.
int vmInterruptedCall();
