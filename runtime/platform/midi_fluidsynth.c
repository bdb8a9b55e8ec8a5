/* The fluidsynth output: the software synthesizer playing on the default
 * audio output as messages arrive. */
#include "platform/midi_synth.h"

#include <stdlib.h>

typedef struct SynthOut {
  struct VPlatMidi base;
  VSynth *synth;
} SynthOut;

static void synthOutSend(struct VPlatMidi *m, uint32_t msg) {
  vSynthSend(((SynthOut *)m)->synth, msg);
}
static void synthOutPass(struct VPlatMidi *m, int32_t ms) {
  (void)m;
  (void)ms;
}
static void synthOutFlush(struct VPlatMidi *m) { (void)m; }
static void synthOutAllNotesOff(struct VPlatMidi *m) {
  vSynthAllNotesOff(((SynthOut *)m)->synth);
}
static void synthOutClose(struct VPlatMidi *m) {
  vSynthDelete(((SynthOut *)m)->synth);
  free(m);
}

struct VPlatMidi *vMidiSynthOpen(void) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps synthOutOps = {synthOutSend, synthOutPass, synthOutFlush,
                                           synthOutAllNotesOff, synthOutClose};
  VSynth *synth = vSynthNew(1);
  if (!synth) return NULL;
  SynthOut *o = malloc(sizeof *o);
  if (!o) {
    vSynthDelete(synth);
    return NULL;
  }
  *o = (SynthOut){.base = {.ops = &synthOutOps}, .synth = synth};
  return &o->base;
}
