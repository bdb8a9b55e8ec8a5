// Runtime errors: a handler that meets a broken limit records why and the
// executor stops the run with one line naming it and the source line.
#pragma once

// Records the reason; returns 1 so that a handler can `return vmFail(...)`.
[[gnu::cold, gnu::format(printf, 1, 2)]] int vmFail(const char* fmt, ...);

// The reason recorded last.
const char* vmErrorText();

// For a call that waits: 1 after vmFail("interrupted") when the wait ended
// because the run was interrupted, so that the call's own line is named.
int vmInterruptedCall();
