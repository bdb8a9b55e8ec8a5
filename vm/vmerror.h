// Runtime errors: a handler that meets a broken limit records why and the
// executor stops the run with one line naming it and the source line.
#pragma once

// Records the reason; returns 1 so that a handler can `return vmFail(...)`.
[[gnu::cold, gnu::format(printf, 1, 2)]] int vmFail(const char* fmt, ...);

// The reason recorded last.
const char* vmErrorText();
