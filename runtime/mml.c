/* Tone strings: they become timed events per track when they are
 * appended (the engine in player.c plays them), or the messages of an
 * effect. */
#include "player.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { VPlayWholeNote = 192, VPlayWarnLen = 64 };

/* Semitones above the octave's C, for A B C D E F G. */
static const int32_t vesk__mmlNoteStep[7] = {9, 11, 0, 2, 4, 5, 7};

VLocal int32_t vesk__mmlClamp7(int64_t v) {
  return v < 0 ? 0 : v > 127 ? 127 : (int32_t)v;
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

/* Says where a tone string stops at a character outside the grammar, once
 * for a run of the same string (a loop that appends it says it once). */
VLocal void vesk__mmlStopped(const char *mml, const char *at) {
  static char last[VPlayWarnLen];
  size_t n = strlen(mml) < sizeof last - 1 ? strlen(mml) : sizeof last - 1;
  if (strncmp(last, mml, n) == 0 && last[n] == 0) return;
  memcpy(last, mml, n);
  last[n] = 0;
  unsigned char c = (unsigned char)*at;
  char shown[8];
  snprintf(shown, sizeof shown, c > ' ' && c < 0x7F ? "%c" : "\\x%02X", c);
  vWarn("tone string stops at \"%s\" (character %d)", shown, (int)(at - mml) + 1);
}

/* Appends a tone string to track t of cap events. */
VLocal int32_t vesk__mmlAppend(VPlayTrack *t, int32_t cap, const char *mml) {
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
      vesk__mmlStopped(mml, s - 1); /* outside the grammar: the rest is ignored */
      break;
    }
  }
  return 0;
}

VApi int32_t VPlay_mml(VPlay *play, int32_t track, const char *mml) {
  if (!play || track < 0 || track >= play->trackCount || !mml) return -1;
  vPlayLock(); /* the engine may be reading the tracks */
  int32_t r = vesk__mmlAppend(&play->tracks[track], play->capacity, mml);
  vPlayUnlock();
  return r;
}

/* An effect is a tone string of its own: it starts from a fresh track's
 * settings and tempo 120, whatever the music's, and its tempo changes
 * are its own. Its ticks become milliseconds after its start. */
VApi int32_t VPlay_now(VPlay *play, int32_t track, const char *mml) {
  if (!play || track < 0 || track >= play->trackCount || !mml) return -1;
  size_t bytes = play->capacity > 0 ? (size_t)play->capacity * 2 * sizeof(int32_t) : 1;
  VPlayTrack t = {malloc(bytes), 0, 0, 0, 48, track, 4, 63};
  if (!t.events) return -1;
  int32_t r = vesk__mmlAppend(&t, play->capacity, mml), n = 0, tick = 0;
  double ms = 0, msPerTick = 1250.0 / 120;
  for (int32_t pos = 0; r == 0 && pos < t.used; pos += 2) {
    int32_t code = t.events[pos], value = t.events[pos + 1];
    if (code == VPlayEv_Wait) {
      ms += (double)(value - tick) * msPerTick;
      tick = value;
    } else if (code == VPlayEv_Tempo) {
      msPerTick = 1250.0 / value;
    } else if (code == VPlayEv_Msg) {
      t.events[2 * n] = (int32_t)ms; /* in place: never ahead of pos */
      t.events[2 * n + 1] = value;
      n++;
    }
  }
  if (r == 0) r = vPlayEffect(play, track, t.events, n);
  free(t.events);
  return r;
}
