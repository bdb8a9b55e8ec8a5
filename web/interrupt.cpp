// Ctrl+C in the web build, which has no signals: the host (the page's Stop
// button and Ctrl+C, or node's SIGINT) calls these on its own thread.
#include <emscripten/emscripten.h>

#include "runtime/vesk.h"
#include "vm/interrupt.h"

// What interp's signal handler does: stops the run or the wait it is in;
// at the prompt, the line being waited for.
extern "C" EMSCRIPTEN_KEEPALIVE void vWebInterrupt() {
  vInterrupt();
  execInterrupt();
}

// 1 while a program runs, waiting for its input included; 0 at the prompt.
extern "C" EMSCRIPTEN_KEEPALIVE int vWebRunning() { return interruptArmed() ? 1 : 0; }
