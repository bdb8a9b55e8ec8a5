// Music built-ins: not available in this build yet.
#include "vm/calls.h"
#include "vm/vmerror.h"

#define UNAVAILABLE(name, text) \
  CALL_HANDLER(name) {          \
    (void)ins;                  \
    (void)V;                    \
    return vmFail(text " is not available"); \
  }
UNAVAILABLE(OpenPlay16, "vOpenPlay16")
UNAVAILABLE(PlayMml, "VPlay_mml")
UNAVAILABLE(PlayRun, "VPlay_run")
