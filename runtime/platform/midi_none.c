/* The silent MIDI output: the player keeps its timing, nothing sounds. */
#include "platform/midi.h"

static void noneSend(struct VPlatMidi *m, uint32_t msg) {
  (void)m;
  (void)msg;
}
static void noneTime(struct VPlatMidi *m, int32_t ms) {
  (void)m;
  (void)ms;
}
static void noneOp(struct VPlatMidi *m) { (void)m; }

struct VPlatMidi *vMidiNoneOpen(void) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps noneOps = {noneSend, noneTime, noneOp, noneOp, noneOp, noneOp};
  static struct VPlatMidi noneMidi = {.ops = &noneOps};
  return &noneMidi;
}
