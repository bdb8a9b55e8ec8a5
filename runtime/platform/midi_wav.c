/* The wav:PATH output: the software synthesizer renders the planned
 * timeline into a 16-bit stereo WAV file; without the synthesizer the file
 * holds silence of the same length. Like smf:PATH, one file holds every
 * player of the process; it is complete at each flush.
 *
 * At a flush the notes released last ring out into a tail behind the
 * planned end, rendered until the synthesizer is silent (at most
 * WavTailMs). The file ends with that tail; music that comes later starts
 * at the planned end as before, mixed with the tail. */
#include "platform/midi_synth.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum {
  WavBlock = 1024,  /* frames rendered at once */
  WavTailMs = 5000, /* the longest tail */
  WavQuiet = 2,     /* a block whose samples all stay within this is silence */
  WavHeaderBytes = 44
};

typedef struct WavOut {
  struct VPlatMidi base;
  char *path;
  FILE *f;
  VSynth *synth;             /* null: silence */
  int64_t ms, frames;        /* planned time, frames of the planned timeline */
  int16_t *tail;             /* frames from `frames` on, already rendered */
  int64_t tailFrames, ahead; /* frames in tail; of those, rendered since the last pass */
  int failed;                /* a write failed and was reported: nothing more is written */
} WavOut;

static WavOut vesk__wavOut;

VLocal void vesk__wavLe(unsigned char *p, uint32_t v, int n) {
  for (int i = 0; i < n; i++) p[i] = (unsigned char)(v >> 8 * i);
}

VLocal void vesk__wavFail(WavOut *o, int err) {
  if (o->failed) return;
  o->failed = 1;
  vWarn("cannot write %s: %s", o->path, strerror(err ? err : EIO));
}

/* Writes n frames at frame position at. */
VLocal void vesk__wavWrite(WavOut *o, int64_t at, const int16_t *lr, int n) {
  unsigned char bytes[4 * WavBlock];
  if (o->failed) return;
  for (int i = 0; i < 2 * n; i++) vesk__wavLe(bytes + 2 * i, (uint16_t)lr[i], 2);
  if (fseek(o->f, WavHeaderBytes + at * 4, SEEK_SET) != 0 ||
      fwrite(bytes, 4, (size_t)n, o->f) != (size_t)n)
    vesk__wavFail(o, errno);
}

VLocal void vesk__wavHeader(WavOut *o, int64_t frames) {
  uint32_t data = (uint32_t)(frames * 4 > 0xFFFFFFDB ? 0xFFFFFFDB : frames * 4);
  unsigned char h[WavHeaderBytes];
  // clang-format off
  memcpy(h, "RIFF", 4), vesk__wavLe(h + 4, data + 36, 4), memcpy(h + 8, "WAVEfmt ", 8);
  /* PCM, stereo */
  vesk__wavLe(h + 16, 16, 4), vesk__wavLe(h + 20, 1, 2), vesk__wavLe(h + 22, 2, 2);
  vesk__wavLe(h + 24, VSynthRate, 4), vesk__wavLe(h + 28, VSynthRate * 4, 4);
  vesk__wavLe(h + 32, 4, 2), vesk__wavLe(h + 34, 16, 2);
  memcpy(h + 36, "data", 4), vesk__wavLe(h + 40, data, 4);
  // clang-format on
  if (o->failed) return;
  if (fseek(o->f, 0, SEEK_SET) != 0 || fwrite(h, 1, sizeof h, o->f) != sizeof h ||
      fflush(o->f) != 0)
    vesk__wavFail(o, errno);
}

VLocal void vesk__wavSend(struct VPlatMidi *m, uint32_t msg) {
  WavOut *o = (WavOut *)m;
  if (o->synth) vSynthSend(o->synth, msg);
}

VLocal int16_t vesk__wavMix(int a, int b) {
  int v = a + b;
  return (int16_t)(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v);
}

/* Frames follow the planned milliseconds exactly: the fraction of a frame
 * is carried to the next stretch. A tail rendered before lies under them. */
VLocal void vesk__wavPass(struct VPlatMidi *m, int32_t ms) {
  WavOut *o = (WavOut *)m;
  if (ms <= 0) return;
  o->ms += ms;
  int64_t todo = o->ms * VSynthRate / 1000 - o->frames;
  int16_t buf[2 * WavBlock];
  while (todo > 0) {
    int n = todo > WavBlock ? WavBlock : (int)todo;
    memset(buf, 0, sizeof buf);
    if (o->synth && !o->failed) vSynthRender(o->synth, n, buf);
    int under = o->tailFrames < n ? (int)o->tailFrames : n;
    for (int i = 0; i < 2 * under; i++) buf[i] = vesk__wavMix(buf[i], o->tail[i]);
    if (under) {
      o->tailFrames -= under;
      memmove(o->tail, o->tail + 2 * under, (size_t)o->tailFrames * 4);
    }
    vesk__wavWrite(o, o->frames, buf, n);
    o->frames += n;
    todo -= n;
  }
  o->ahead = 0;
}

/* Renders what still sounds into the tail, until a block is silent with no
 * voice left, or the tail is WavTailMs long. */
VLocal void vesk__wavRingOut(WavOut *o) {
  const int64_t most = (int64_t)WavTailMs * VSynthRate / 1000;
  if (!o->synth || o->failed) return;
  if (!o->tail && !(o->tail = malloc((size_t)most * 4))) return;
  int16_t buf[2 * WavBlock];
  while (o->ahead < most) {
    int n = most - o->ahead > WavBlock ? WavBlock : (int)(most - o->ahead);
    int quiet = vSynthVoices(o->synth) == 0;
    memset(buf, 0, sizeof buf);
    vSynthRender(o->synth, n, buf);
    for (int i = 0; i < 2 * n && quiet; i++) quiet = buf[i] >= -WavQuiet && buf[i] <= WavQuiet;
    if (quiet) break;
    int16_t *t = o->tail + 2 * o->ahead;
    for (int i = 0; i < 2 * n; i++)
      t[i] = o->ahead + i / 2 < o->tailFrames ? vesk__wavMix(t[i], buf[i]) : buf[i];
    o->ahead += n;
    if (o->ahead > o->tailFrames) o->tailFrames = o->ahead;
  }
}

VLocal void vesk__wavFlush(struct VPlatMidi *m) {
  WavOut *o = (WavOut *)m;
  vesk__wavRingOut(o);
  for (int64_t done = 0; done < o->tailFrames; done += WavBlock) {
    int64_t left = o->tailFrames - done;
    vesk__wavWrite(o, o->frames + done, o->tail + 2 * done, left > WavBlock ? WavBlock : (int)left);
  }
  vesk__wavHeader(o, o->frames + o->tailFrames);
}

VLocal void vesk__wavAllNotesOff(struct VPlatMidi *m) {
  WavOut *o = (WavOut *)m;
  if (o->synth) vSynthAllNotesOff(o->synth);
}

/* The file's tail holds the ring-out. */
VLocal void vesk__wavDrain(struct VPlatMidi *m) {
  (void)m;
}

VApi struct VPlatMidi *vMidiWavOpen(const char *path) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps wavOps = {
      vesk__wavSend,  vesk__wavPass, vesk__wavFlush, vesk__wavAllNotesOff, vesk__wavDrain,
      vesk__wavFlush, NULL};
  WavOut *o = &vesk__wavOut;
  if (o->path && strcmp(o->path, path) == 0) return &o->base;
  char *copy;
  FILE *f = vMidiFileCreate(path, "wb+", &copy);
  if (!f) return NULL;
  if (o->f) fclose(o->f);
  free(o->path);
  free(o->tail);
  if (o->synth) vSynthDelete(o->synth);
  VSynthFault fault;
  *o = (WavOut){
      .base = {.ops = &wavOps}, .path = copy, .f = f, .synth = vSynthNew(0, &fault)};
  if (!o->synth && fault == VSynthNoLibrary)
    vWarn("%s is not installed; the WAV file holds silence", VSynthLibrary);
  vesk__wavFlush(&o->base);
  return &o->base;
}
