/* The wav:PATH output: the software synthesizer renders the planned
 * timeline into a 16-bit stereo WAV file; without the synthesizer the file
 * holds silence of the same length. Like smf:PATH, one file holds every
 * player of the process; its sizes are brought up to date at each flush. */
#include "platform/midi_synth.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct WavOut {
  struct VPlatMidi base;
  char *path;
  FILE *f;
  VSynth *synth; /* null: silence */
  int64_t ms, frames; /* planned time, frames written */
} WavOut;

static WavOut vesk__wavOut;

VLocal void vesk__wavLe(unsigned char *p, uint32_t v, int n) {
  for (int i = 0; i < n; i++) p[i] = (unsigned char)(v >> 8 * i);
}

VLocal void vesk__wavHeader(WavOut *o) {
  uint32_t data = (uint32_t)(o->frames * 4 > 0xFFFFFFDB ? 0xFFFFFFDB : o->frames * 4);
  unsigned char h[44];
  // clang-format off
  memcpy(h, "RIFF", 4), vesk__wavLe(h + 4, data + 36, 4), memcpy(h + 8, "WAVEfmt ", 8);
  /* PCM, stereo */
  vesk__wavLe(h + 16, 16, 4), vesk__wavLe(h + 20, 1, 2), vesk__wavLe(h + 22, 2, 2);
  vesk__wavLe(h + 24, VSynthRate, 4), vesk__wavLe(h + 28, VSynthRate * 4, 4);
  vesk__wavLe(h + 32, 4, 2), vesk__wavLe(h + 34, 16, 2);
  memcpy(h + 36, "data", 4), vesk__wavLe(h + 40, data, 4);
  // clang-format on
  fseek(o->f, 0, SEEK_SET);
  fwrite(h, 1, sizeof h, o->f);
  fseek(o->f, 0, SEEK_END);
}

VLocal void vesk__wavSend(struct VPlatMidi *m, uint32_t msg) {
  WavOut *o = (WavOut *)m;
  if (o->synth) vSynthSend(o->synth, msg);
}

/* Frames follow the planned milliseconds exactly: the fraction of a frame
 * is carried to the next stretch. */
VLocal void vesk__wavPass(struct VPlatMidi *m, int32_t ms) {
  WavOut *o = (WavOut *)m;
  if (ms <= 0) return;
  o->ms += ms;
  int64_t todo = o->ms * VSynthRate / 1000 - o->frames;
  int16_t buf[2 * 1024];
  while (todo > 0) {
    int n = todo > 1024 ? 1024 : (int)todo;
    memset(buf, 0, sizeof buf);
    if (o->synth) vSynthRender(o->synth, n, buf);
    unsigned char bytes[sizeof buf];
    for (int i = 0; i < 2 * n; i++) vesk__wavLe(bytes + 2 * i, (uint16_t)buf[i], 2);
    fwrite(bytes, 4, (size_t)n, o->f);
    o->frames += n;
    todo -= n;
  }
}

VLocal void vesk__wavFlush(struct VPlatMidi *m) {
  WavOut *o = (WavOut *)m;
  vesk__wavHeader(o);
  fflush(o->f);
}

VLocal void vesk__wavReset(struct VPlatMidi *m) {
  WavOut *o = (WavOut *)m;
  if (o->synth) vSynthAllOff(o->synth);
}

VApi struct VPlatMidi *vMidiWavOpen(const char *path) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps wavOps = {vesk__wavSend, vesk__wavPass, vesk__wavFlush, vesk__wavReset,
                                      vesk__wavFlush};
  WavOut *o = &vesk__wavOut;
  if (o->path && strcmp(o->path, path) == 0) return &o->base;
  FILE *f = fopen(path, "wb+");
  char *copy = malloc(strlen(path) + 1);
  if (!f || !copy) {
    if (f) fclose(f);
    free(copy);
    return NULL;
  }
  if (o->f) fclose(o->f);
  free(o->path);
  if (o->synth) vSynthDelete(o->synth);
  *o = (WavOut){{&wavOps}, strcpy(copy, path), f, vSynthNew(0), 0, 0};
  vesk__wavFlush(&o->base);
  return &o->base;
}
