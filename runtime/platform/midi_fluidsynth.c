/* The fluidsynth output: the software synthesizer playing on the default
 * audio output as messages arrive. */
#include "platform/midi_synth.h"

#include <stdlib.h>

typedef struct SynthOut {
  struct VPlatMidi base;
  VSynth *synth;
} SynthOut;

VLocal void vesk__synthOutSend(struct VPlatMidi *m, uint32_t msg) {
  vSynthSend(((SynthOut *)m)->synth, msg);
}
VLocal void vesk__synthOutPass(struct VPlatMidi *m, int32_t ms) {
  (void)m;
  (void)ms;
}
VLocal void vesk__synthOutFlush(struct VPlatMidi *m) {
  (void)m;
}
VLocal void vesk__synthOutReset(struct VPlatMidi *m) {
  vSynthAllOff(((SynthOut *)m)->synth);
}
VLocal void vesk__synthOutClose(struct VPlatMidi *m) {
  vSynthDelete(((SynthOut *)m)->synth);
  free(m);
}

VApi struct VPlatMidi *vMidiSynthOpen(void) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps synthOutOps = {vesk__synthOutSend, vesk__synthOutPass,
                                           vesk__synthOutFlush, vesk__synthOutReset,
                                           vesk__synthOutClose};
  VSynth *synth = vSynthNew(1);
  if (!synth) return NULL;
  SynthOut *o = malloc(sizeof *o);
  if (!o) {
    vSynthDelete(synth);
    return NULL;
  }
  *o = (SynthOut){{&synthOutOps}, synth};
  return &o->base;
}
