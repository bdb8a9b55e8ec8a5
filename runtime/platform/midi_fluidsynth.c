/* The fluidsynth output: the software synthesizer playing live on the
 * first audio driver that starts, as messages arrive. */
#include "platform/midi_synth.h"

#include <stdlib.h>

#include "platform/clock.h"

enum { SynthRingOutMs = 1500 };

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
VLocal void vesk__synthOutAllNotesOff(struct VPlatMidi *m) {
  vSynthAllNotesOff(((SynthOut *)m)->synth);
}

/* The notes released last ring out (within a bound), and the driver plays
 * what it holds, so that the music does not end in a click. */
VLocal void vesk__synthOutDrain(struct VPlatMidi *m) {
  VSynth *s = ((SynthOut *)m)->synth;
  int waited = 0;
  for (; waited < SynthRingOutMs && vSynthVoices(s) > 0; waited += 10) vPlatSleep(10);
  if (waited) vPlatSleep(vSynthBufferedMs());
}

VLocal void vesk__synthOutClose(struct VPlatMidi *m) {
  vSynthDelete(((SynthOut *)m)->synth);
  free(m);
}

VApi struct VPlatMidi *vMidiSynthOpen(VSynthFault *fault) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps synthOutOps = {vesk__synthOutSend,  vesk__synthOutPass,
                                           vesk__synthOutFlush, vesk__synthOutAllNotesOff,
                                           vesk__synthOutDrain, vesk__synthOutClose};
  VSynth *synth = vSynthNew(1, fault);
  if (!synth) return NULL;
  SynthOut *o = malloc(sizeof *o);
  if (!o) {
    vSynthDelete(synth);
    return NULL;
  }
  *o = (SynthOut){.base = {.ops = &synthOutOps}, .synth = synth};
  return &o->base;
}
