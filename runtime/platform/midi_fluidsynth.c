/* The fluidsynth output: the software synthesizer playing live on the
 * first audio driver that starts.
 *
 * Messages are not handed to the synthesizer at once: each goes into the
 * driver's queue for the frame of the audio stream that its planned time
 * maps to, and waits follow the stream's own progress. An audio stream
 * can take a second or more to start moving (a sound server that wakes
 * its sink, another program's stream ending); music sent by the wall
 * clock meanwhile would be rendered all at once or not at all. This way
 * the music starts with the stream, whenever that is, and keeps its
 * timing to the frame. */
#include "platform/midi_synth.h"

#include <stdlib.h>

#include "platform/clock.h"

enum {
  SynthRingOutMs = 1500,
  /* How far ahead of the stream's playhead a message is queued: the
   * driver renders up to a period ahead of it at once, so this must be
   * more than a period. */
  SynthLeadFrames = 1536,
  /* A stream that has not moved for this long is not waited for: the
   * wall clock paces the music, which queues up for when it moves. */
  SynthStallMs = 2000,
  SynthPollMs = 2,
  SynthQueueWaitMs = 10000 /* the most a drain waits for queued music */
};

typedef struct SynthOut {
  struct VPlatMidi base;
  VSynth *synth;
  int64_t planned; /* planned ms */
  int64_t anchor;  /* the stream frame of planned ms 0 */
} SynthOut;

VLocal int64_t vesk__synthOutFrame(const SynthOut *o, int64_t ms) {
  return o->anchor + ms * VSynthRate / 1000;
}

/* A message whose planned frame has been rendered already (the music
 * stood still while the stream went on) moves the anchor: the music goes
 * on from a little ahead of the stream. */
VLocal void vesk__synthOutSend(struct VPlatMidi *m, uint32_t msg) {
  SynthOut *o = (SynthOut *)m;
  if (vesk__synthOutFrame(o, o->planned) < vSynthRendered(o->synth, NULL))
    o->anchor = vSynthPlayhead(o->synth) + SynthLeadFrames - o->planned * VSynthRate / 1000;
  vSynthSendAt(o->synth, vesk__synthOutFrame(o, o->planned), msg);
}

VLocal void vesk__synthOutPass(struct VPlatMidi *m, int32_t ms) {
  if (ms > 0) ((SynthOut *)m)->planned += ms;
}

/* The planned ms that the stream is ready for: where it plays, and the
 * lead. */
VLocal int64_t vesk__synthOutReady(SynthOut *o) {
  int64_t frames = vSynthPlayhead(o->synth) + SynthLeadFrames - o->anchor;
  return frames * 1000 / VSynthRate;
}

VLocal int32_t vesk__synthOutWait(struct VPlatMidi *m, int32_t ms, int (*early)(void)) {
  SynthOut *o = (SynthOut *)m;
  int64_t target = o->planned + ms;
  int64_t last = vSynthRendered(o->synth, NULL);
  int32_t start = vPlatClockMs(), moved = start;
  for (;;) {
    int64_t ready = vesk__synthOutReady(o), rendered = vSynthRendered(o->synth, NULL);
    int32_t now = vPlatClockMs();
    if (rendered != last) last = rendered, moved = now;
    if (ready >= target) return ms;
    if (now - moved >= SynthStallMs && now - start >= ms) return ms;
    if (early()) {
      int64_t passed = ready - o->planned;
      return passed < 0 ? 0 : (int32_t)passed;
    }
    vPlatSleep(SynthPollMs);
  }
}

VLocal void vesk__synthOutFlush(struct VPlatMidi *m) {
  (void)m;
}

/* Queued behind the note-offs, so that nothing queued before sounds on. */
VLocal void vesk__synthOutAllNotesOff(struct VPlatMidi *m) {
  for (uint32_t ch = 0; ch < 16; ch++) vesk__synthOutSend(m, 0xB0 | ch | 123u << 8);
}

/* The queued music plays (within a bound), the notes released last ring
 * out (within a bound), and the driver plays what it holds, so that the
 * music does not end in a click. */
VLocal void vesk__synthOutDrain(struct VPlatMidi *m) {
  VSynth *s = ((SynthOut *)m)->synth;
  int queued, waited = 0;
  for (vSynthRendered(s, &queued); queued && waited < SynthQueueWaitMs; waited += 10) {
    vPlatSleep(10);
    vSynthRendered(s, &queued);
  }
  for (waited = 0; waited < SynthRingOutMs && vSynthVoices(s) > 0; waited += 10) vPlatSleep(10);
  vPlatSleep(vSynthBufferedMs());
}

VLocal void vesk__synthOutClose(struct VPlatMidi *m) {
  vSynthDelete(((SynthOut *)m)->synth);
  free(m);
}

VApi struct VPlatMidi *vMidiSynthOpen(VSynthFault *fault) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps synthOutOps = {
      vesk__synthOutSend,  vesk__synthOutPass,  vesk__synthOutFlush, vesk__synthOutAllNotesOff,
      vesk__synthOutDrain, vesk__synthOutClose, vesk__synthOutWait};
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
