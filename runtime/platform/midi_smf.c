/* The smf:PATH output: a Standard MIDI File (format 0) of every message at
 * its planned time. 500 ticks per quarter at 500,000 us per quarter make one
 * tick a millisecond. The file holds the music of every player of the
 * process on one timeline, and is rewritten whole at each flush. */
#include "platform/midi.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct SmfOut {
  struct VPlatMidi base;
  char *path;
  unsigned char *data; /* the track's events, without its end */
  size_t len, cap;
  int64_t now, last; /* planned ms; the time of the last event */
  int broken;        /* out of memory: the file keeps what it had */
  int warned;        /* a failed write has been reported */
} SmfOut;

static SmfOut vesk__smfOut;

VLocal void vesk__smfPut(SmfOut *o, const unsigned char *b, size_t n) {
  if (o->broken) return;
  if (o->len + n > o->cap) {
    size_t cap = o->cap ? o->cap * 2 : 4096;
    while (cap < o->len + n) cap *= 2;
    unsigned char *d = realloc(o->data, cap);
    if (!d) {
      o->broken = 1;
      return;
    }
    o->data = d;
    o->cap = cap;
  }
  memcpy(o->data + o->len, b, n);
  o->len += n;
}

/* A delta time as a variable-length quantity; longer waits than the format
 * can hold (74 hours) are cut to its limit. */
VLocal size_t vesk__smfVarLen(unsigned char *out, int64_t v) {
  uint32_t d = v > 0x0FFFFFFF ? 0x0FFFFFFFu : (uint32_t)v;
  unsigned char rev[4];
  size_t n = 0;
  do {
    rev[n++] = d & 0x7F;
    d >>= 7;
  } while (d);
  for (size_t i = 0; i < n; i++) out[i] = rev[n - 1 - i] | (i + 1 < n ? 0x80 : 0);
  return n;
}

VLocal void vesk__smfEvent(SmfOut *o, const unsigned char *b, size_t n) {
  unsigned char buf[16];
  size_t k = vesk__smfVarLen(buf, o->now - o->last);
  memcpy(buf + k, b, n);
  vesk__smfPut(o, buf, k + n);
  o->last = o->now;
}

VLocal void vesk__smfSend(struct VPlatMidi *m, uint32_t msg) {
  unsigned char b[3] = {msg & 0xFF, (msg >> 8) & 0x7F, (msg >> 16) & 0x7F};
  vesk__smfEvent((SmfOut *)m, b, (size_t)vMidiMsgLen(msg));
}

VLocal void vesk__smfPass(struct VPlatMidi *m, int32_t ms) {
  if (ms > 0) ((SmfOut *)m)->now += ms;
}

VLocal void vesk__smfPut32(unsigned char *p, uint32_t v) {
  p[0] = v >> 24, p[1] = v >> 16, p[2] = v >> 8, p[3] = (unsigned char)v;
}

VLocal void vesk__smfFlush(struct VPlatMidi *m) {
  SmfOut *o = (SmfOut *)m;
  // clang-format off
  unsigned char head[22] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 500 >> 8, 500 & 0xFF,
                            'M', 'T', 'r', 'k'};
  // clang-format on
  unsigned char end[8];
  size_t k = vesk__smfVarLen(end, o->now - o->last);
  end[k] = 0xFF, end[k + 1] = 0x2F, end[k + 2] = 0;
  vesk__smfPut32(head + 18, (uint32_t)(o->len + k + 3));
  int err = o->broken ? ENOMEM : 0;
  FILE *f = fopen(o->path, "wb");
  if (!f) {
    err = errno;
  } else {
    int written = fwrite(head, 1, sizeof head, f) == sizeof head &&
                  fwrite(o->data, 1, o->len, f) == o->len && fwrite(end, 1, k + 3, f) == k + 3;
    if (!written && !err) err = errno ? errno : EIO;
    if (fclose(f) != 0 && !err) err = errno;
  }
  if (err && !o->warned++) vWarn("cannot write %s: %s", o->path, strerror(err));
}

/* The note-offs that vPlatMidiAllNotesOff wrote are all a file needs. */
VLocal void vesk__smfAllNotesOff(struct VPlatMidi *m) {
  (void)m;
}
VLocal void vesk__smfDrain(struct VPlatMidi *m) {
  (void)m;
}

VApi struct VPlatMidi *vMidiSmfOpen(const char *path) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps smfOps = {
      vesk__smfSend,  vesk__smfPass, vesk__smfFlush, vesk__smfAllNotesOff, vesk__smfDrain,
      vesk__smfFlush, NULL};
  SmfOut *o = &vesk__smfOut;
  if (o->path && strcmp(o->path, path) == 0) return &o->base;
  char *copy;
  FILE *f = vMidiFileCreate(path, "wb", &copy);
  if (!f) return NULL;
  fclose(f); /* each flush writes the file whole */
  free(o->path);
  free(o->data);
  *o = (SmfOut){.base = {.ops = &smfOps}, .path = copy};
  static const unsigned char tempo[6] = {0xFF, 0x51, 3, 0x07, 0xA1, 0x20};
  vesk__smfEvent(o, tempo, sizeof tempo);
  vesk__smfFlush(&o->base);
  return &o->base;
}
