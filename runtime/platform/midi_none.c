/* The silent MIDI output: the player keeps its timing, nothing sounds. */
#include "platform/midi.h"

VLocal void vesk__noneSend(struct VPlatMidi *m, uint32_t msg) {
  (void)m;
  (void)msg;
}
VLocal void vesk__noneTime(struct VPlatMidi *m, int32_t ms) {
  (void)m;
  (void)ms;
}
VLocal void vesk__noneOp(struct VPlatMidi *m) {
  (void)m;
}

VApi struct VPlatMidi *vMidiNoneOpen(void) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps noneOps = {vesk__noneSend, vesk__noneTime, vesk__noneOp, vesk__noneOp,
                                       vesk__noneOp,   vesk__noneOp,   NULL};
  static struct VPlatMidi noneMidi = {.ops = &noneOps};
  return &noneMidi;
}
