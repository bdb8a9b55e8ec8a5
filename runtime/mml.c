/* The tone-string player: tone strings become timed events per track when
 * they are appended; VPlay_run merges the 16 tracks by time and sends the
 * messages, sleeping between them. */
#include "vesk.h"

#include <stdlib.h>

#include "platform/midi.h"

// clang-format off
enum {
  VPlayTracks = 16,
  VPlayWholeNote = 192,
  VPlayMaxStep = 24
};
// clang-format on

VDataDef VPlay *curPlay;

/* Semitones above the octave's C, for A B C D E F G. */
static const int32_t vesk__mmlNoteStep[7] = {9, 11, 0, 2, 4, 5, 7};

VLocal int32_t vesk__mmlClamp7(int64_t v) {
  return v < 0 ? 0 : v > 127 ? 127 : (int32_t)v;
}

VLocal VAlloc *vesk__playAlloc(VComArg *owner) {
  static VAlloc heap = {&VMem0};
  return owner ? owner->mem : &heap;
}

/* A track's event storage: capacity events of two words (at least a byte). */
VLocal size_t vesk__playEventBytes(int32_t capacity) {
  return capacity > 0 ? (size_t)capacity * 2 * sizeof(int32_t) : 1;
}

VLocal void vesk__playRelease(VPlay *p) {
  VAlloc *mem = vesk__playAlloc(p->owner);
  size_t bytes = vesk__playEventBytes(p->capacity);
  for (int i = 0; i < p->trackCount; i++)
    if (p->tracks[i].events) memFree(mem, bytes, p->tracks[i].events);
  memFree(mem, sizeof(VPlayTrack) * (size_t)p->trackCount, p->tracks);
  memFree(mem, sizeof(VPlay), p);
}

VLocal void vesk__playClose(VPlay *p) {
  vPlatMidiAllNotesOff(p->hmo);
  vPlatMidiClose(p->hmo);
  vesk__playRelease(p);
}

/* However the process ends, the open player's notes end with it, what was
 * released rings out, and the output is closed (a file output complete, a
 * device let go). */
VLocal void vesk__playAtExit(void) {
  if (!curPlay) return;
  vPlatMidiAllNotesOff(curPlay->hmo);
  vPlatMidiDrain(curPlay->hmo);
  vPlatMidiClose(curPlay->hmo);
  curPlay->hmo = vMidiNoneOpen();
}

VApi VPlay *vOpenPlay16(int32_t capacity) {
  static int exitHooked;
  if (!exitHooked) exitHooked = atexit(vesk__playAtExit) == 0;
  if (curPlay) {
    vesk__playClose(curPlay);
    curPlay = NULL;
  }
  if (capacity < 0) return NULL;
  VAlloc *mem = vesk__playAlloc(vMainArg);
  VPlay *p = memAlloc(mem, sizeof(VPlay));
  if (!p) return NULL;
  *p = (VPlay){vMainArg, NULL, VPlayTracks, 0, VPlayMaxStep, capacity, 1250.0 / 120, NULL};
  p->tracks = memAlloc(mem, sizeof(VPlayTrack) * VPlayTracks);
  if (!p->tracks) {
    memFree(mem, sizeof(VPlay), p);
    return NULL;
  }
  size_t bytes = vesk__playEventBytes(capacity);
  int ok = 1;
  for (int i = 0; i < VPlayTracks; i++) {
    VPlayTrack *t = &p->tracks[i];
    *t = (VPlayTrack){memAlloc(mem, bytes), 0, 0, 0, 48, i, 4, 63};
    ok = ok && t->events;
  }
  if (!ok) {
    vesk__playRelease(p);
    return NULL;
  }
  p->hmo = vPlatMidiOpen();
  curPlay = p;
  return p;
}

VLocal void vesk__mmlSkipBlanks(const char **cursor) {
  while (**cursor == ' ' || **cursor == '\t') ++*cursor;
}

VApi int32_t mmlNumber(const char **cursor, int32_t def) {
  vesk__mmlSkipBlanks(cursor);
  const char *s = *cursor;
  if (*s < '0' || *s > '9') return def;
  uint32_t n = 0; /* 32-bit wrap-around, as all of the language's arithmetic */
  for (; *s >= '0' && *s <= '9'; s++) n = n * 10u + (uint32_t)(*s - '0');
  *cursor = s;
  return (int32_t)n;
}

VApi int32_t mmlLength(const char **cursor, int32_t def) {
  int32_t n = mmlNumber(cursor, -1);
  uint32_t len = (uint32_t)(n > 0 ? VPlayWholeNote / n : def);
  for (;;) {
    vesk__mmlSkipBlanks(cursor);
    if (**cursor != '.') break;
    ++*cursor;
    len += (uint32_t)((int32_t)len / 2);
  }
  return (int32_t)len;
}

VLocal int32_t vesk__mmlPackMsg(int32_t status, int32_t channel, int64_t d1, int64_t d2) {
  return status | channel | vesk__mmlClamp7(d1) << 8 | vesk__mmlClamp7(d2) << 16;
}

/* Appends events (code, value pairs) when all of them fit. */
VLocal int vesk__mmlTrackPut(VPlayTrack *t, int32_t capacity, const int32_t *ev, int32_t n) {
  if (t->used / 2 + n > capacity) return 0;
  for (int32_t i = 0; i < 2 * n; i++) t->events[t->used + i] = ev[i];
  t->used += 2 * n;
  return 1;
}

VApi int32_t VPlay_mml(VPlay *play, int32_t track, const char *mml) {
  if (!play || track < 0 || track >= play->trackCount || !mml) return -1;
  VPlayTrack *t = &play->tracks[track];
  int32_t cap = play->capacity;
  const char *s = mml;
  while (*s) {
    if (*s == ' ' || *s == '\t') {
      s++;
      continue;
    }
    char c = *s >= 'a' && *s <= 'z' ? (char)(*s - 'a' + 'A') : *s;
    s++;
    if (c >= 'A' && c <= 'G') {
      int64_t key = 12 * ((int64_t)t->octave + 1) + vesk__mmlNoteStep[c - 'A'];
      vesk__mmlSkipBlanks(&s);
      if (*s == '+' || *s == '#') s++, key++;
      if (*s == '-') s++, key--;
      int32_t len = mmlLength(&s, t->defLen);
      int32_t end = (int32_t)((uint32_t)t->endTime + (uint32_t)len);
      // clang-format off
      int32_t ev[6] = {
          VPlayEv_Msg,  vesk__mmlPackMsg(0x90, t->channel, key, t->velocity),
          VPlayEv_Wait, end,
          VPlayEv_Msg,  vesk__mmlPackMsg(0x80, t->channel, key, t->velocity)};
      // clang-format on
      if (!vesk__mmlTrackPut(t, cap, ev, 3)) return -1;
      t->endTime = end;
    } else if (c == 'R') {
      int32_t len = mmlLength(&s, t->defLen);
      int32_t end = (int32_t)((uint32_t)t->endTime + (uint32_t)len);
      int32_t ev[2] = {VPlayEv_Wait, end};
      if (!vesk__mmlTrackPut(t, cap, ev, 1)) return -1;
      t->endTime = end;
    } else if (c == 'O') {
      t->octave = mmlNumber(&s, t->octave);
    } else if (c == '>') {
      t->octave++;
    } else if (c == '<') {
      t->octave--;
    } else if (c == 'L') {
      t->defLen = mmlLength(&s, t->defLen);
    } else if (c == 'V') {
      t->velocity = mmlNumber(&s, t->velocity);
    } else if (c == 'T') {
      int32_t tempo = mmlNumber(&s, 120);
      int32_t ev[2] = {VPlayEv_Tempo, tempo};
      /* tempo 0 would make the next wait endless */
      if (tempo >= 1 && !vesk__mmlTrackPut(t, cap, ev, 1)) return -1;
    } else if (c == '@') {
      int32_t ev[2] = {VPlayEv_Msg, vesk__mmlPackMsg(0xC0, t->channel, mmlNumber(&s, 0), 0)};
      if (!vesk__mmlTrackPut(t, cap, ev, 1)) return -1;
    } else {
      break; /* outside the grammar: the rest is ignored */
    }
  }
  return 0;
}

VApi void VPlay_run(VPlay *play) {
  if (!play) return;
  fflush(stdout); /* what was printed shows before the music */
  for (;;) {
    if (vInterrupted()) {
      /* Stopped: what is sounding is released, the rest stays unplayed
       * and the next VPlay_run goes on from here. */
      vPlatMidiAllNotesOff(play->hmo);
      break;
    }
    int64_t next = INT64_MAX, t0 = play->now; /* INT64_MAX: nothing to wait for */
    for (int i = 0; i < play->trackCount; i++) {
      VPlayTrack *t = &play->tracks[i];
      int32_t pos = t->readPos;
      while (pos < t->used) {
        int32_t code = t->events[pos], value = t->events[pos + 1];
        if (code == VPlayEv_Wait) {
          if (value > t0) {
            if (value < next) next = value;
            break;
          }
        } else if (code == VPlayEv_Msg) {
          vPlatMidiSend(play->hmo, (uint32_t)value);
        } else if (code == VPlayEv_Tempo) {
          play->msPerTick = 1250.0 / value;
        }
        pos += 2;
      }
      t->readPos = pos;
    }
    if (next == INT64_MAX) break;
    if (next - t0 > play->maxStep) next = t0 + play->maxStep;
    vPlatMidiSleep(play->hmo, (int32_t)((double)(next - t0) * play->msPerTick));
    play->now = (int32_t)next;
  }
  vPlatMidiFlush(play->hmo);
}
