/* VESK_INPUT: a recorded session of keys and pointer events, read once per
 * process and played into every headless window from its opening, so that
 * tests and pictures can run a session exactly. The format is in
 * platform/video.h. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "platform/regular_file.h"
#include "platform/video.h"

/* Turns the text file that VESK_INPUT names into an array of events and replays single events into
   a window. vPlatInputScript runs vesk__scriptRead once; it loads the file, and vesk__scriptParse
   cuts it into lines and words, which vesk__scriptLine checks against the event table. One bad
   line discards the whole script, so no session is played in part. The array is kept for the life
   of the process and shared by the callers as constant data. vPlatInputPlay does not look at an
   event's time, so the pacing is up to its caller. */
static const struct {
  const char *name;
  int32_t code;
} vesk__scriptKeys[] = {
#define SCRIPT_KEY(name, code) {#name, code},
    VKEY_LIST(SCRIPT_KEY)
#undef SCRIPT_KEY
};

VLocal int32_t vesk__scriptKey(const char *word) {
  /* A single printable character is its own code, so its case counts ("a" is 97, "A" is 65), while
     the key names below match in any case. 0 is kept for an unknown word. */
  if (word[0] > ' ' && word[0] < 127 && !word[1]) return (unsigned char)word[0];
  for (size_t i = 0; i < sizeof vesk__scriptKeys / sizeof vesk__scriptKeys[0]; i++)
    if (strcasecmp(word, vesk__scriptKeys[i].name) == 0) return vesk__scriptKeys[i].code;
  return 0;
}

VLocal int32_t vesk__scriptButton(const char *word) {
  if (strcasecmp(word, "left") == 0) return VMouse_Left;
  if (strcasecmp(word, "middle") == 0) return VMouse_Middle;
  if (strcasecmp(word, "right") == 0) return VMouse_Right;
  return 0;
}

/* A decimal number from 0 to INT32_MAX (the whole word), else -1. */
VLocal int32_t vesk__scriptNumber(const char *word) {
  int64_t n = 0;
  if (!*word) return -1;
  for (; *word; word++) {
    if (*word < '0' || *word > '9') return -1;
    n = n * 10 + (*word - '0');
    /* Checked after every digit, so the 64-bit n cannot overflow however long the word is:
       2147483648 is refused at its last digit. */
    if (n > INT32_MAX) return -1;
  }
  return (int32_t)n;
}

/* shape: what follows the event's name: k a key, b a button, p the two
 * numbers of a position. */
static const struct {
  const char *name;
  int32_t kind;
  const char *shape;
} vesk__scriptEvents[] = {
    {"key", VInputEv_Key, "k"},
    {"down", VInputEv_Down, "k"},
    {"up", VInputEv_Up, "k"},
    {"move", VInputEv_Move, "p"},
    {"leave", VInputEv_Leave, ""},
    {"press", VInputEv_Press, "b"},
    {"release", VInputEv_Release, "b"},
    {"click", VInputEv_Click, "bp"},
    {"focusout", VInputEv_FocusOut, ""},
    {"sync", VInputEv_Sync, ""},
};

/* One line's words into ev; null on success, else what is wrong. */
VLocal const char *vesk__scriptLine(char **words, int n, int32_t lastMs, VInputEvent *ev) {
  /* Fields that the event's shape does not fill stay 0. */
  memset(ev, 0, sizeof *ev);
  ev->ms = vesk__scriptNumber(words[0]);
  if (ev->ms < 0) return "the time is no number of milliseconds";
  /* Equal times are allowed, so several events can share a millisecond. */
  if (ev->ms < lastMs) return "the time is before the line above's";
  if (n < 2) return "no event after the time";
  for (size_t i = 0; i < sizeof vesk__scriptEvents / sizeof vesk__scriptEvents[0]; i++) {
    if (strcmp(words[1], vesk__scriptEvents[i].name) != 0) continue;
    const char *shape = vesk__scriptEvents[i].shape;
    int args = 0;
    /* For click the shape "bp" gives 1 + 2 = 3 arguments, so "100 click left 20 30" has the right
       five words. This check also keeps the loop below from reading past the words. */
    for (const char *s = shape; *s; s++) args += *s == 'p' ? 2 : 1;
    if (n - 2 != args) return "wrong number of words for the event";
    ev->kind = vesk__scriptEvents[i].kind;
    char **arg = words + 2;
    for (const char *s = shape; *s; s++) {
      if (*s == 'k' && !(ev->code = vesk__scriptKey(*arg++))) return "no such key";
      if (*s == 'b' && !(ev->code = vesk__scriptButton(*arg++))) return "no such button";
      if (*s == 'p') {
        ev->x = vesk__scriptNumber(*arg++);
        ev->y = vesk__scriptNumber(*arg++);
        if (ev->x < 0 || ev->y < 0) return "a position is no pair of numbers";
      }
    }
    return NULL;
  }
  return "no such event";
}

/* Parses text; the events, or null after printing what is wrong. */
VLocal VInputEvent *vesk__scriptParse(const char *path, char *text, int32_t *count) {
  VInputEvent *events = NULL;
  int32_t used = 0, cap = 0, lastMs = 0, lineNo = 0;
  for (char *line = text; line;) {
    char *end = strchr(line, '\n');
    if (end) *end = 0;
    lineNo++;
    char *words[6], *rest;
    int n = 0;
    for (char *w = strtok_r(line, " \t\r", &rest); w; w = strtok_r(NULL, " \t\r", &rest)) {
      /* A seventh word is not stored, as the array is full; n = 7 only marks the line as too long. */
      if (n == 6) {
        n = 7;
        break;
      }
      words[n++] = w;
    }
    /* Taken from end, not from strtok_r, which stops at the zero written over the newline. Without
       a newline this was the last line. */
    line = end ? end + 1 : NULL;
    /* Tested before the word count is judged, so a comment may have any number of words. */
    if (n == 0 || words[0][0] == '#') continue;
    const char *wrong = n > 6 ? "too many words" : NULL;
    VInputEvent ev;
    if (!wrong) wrong = vesk__scriptLine(words, n, lastMs, &ev);
    /* The room doubles from 64 events. If realloc fails, events still holds the old block, which
       is freed with the error below. */
    if (!wrong && used == cap) {
      cap = cap ? cap * 2 : 64;
      VInputEvent *grown = realloc(events, (size_t)cap * sizeof *events);
      if (grown)
        events = grown;
      else
        wrong = "out of memory";
    }
    if (wrong) {
      fprintf(stderr, "VESK_INPUT %s line %d: %s; no input is played\n", path, (int)lineNo, wrong);
      free(events);
      return NULL;
    }
    events[used++] = ev;
    lastMs = ev.ms;
  }
  *count = used;
  /* A file with only comments and blank lines gives null and a count of 0, which looks to the
     caller like no script. */
  return events;
}

/* Written only inside vesk__scriptRead, under the once control, and only read afterwards. */
static struct {
  pthread_once_t once;
  VInputEvent *events;
  int32_t count;
} vesk__script = {PTHREAD_ONCE_INIT, NULL, 0};

/* A session is a few thousand lines; a larger file is no session. */
enum { vesk__scriptMaxMiB = 16 };

VLocal void vesk__scriptRead(void) {
  const char *path = getenv("VESK_INPUT");
  if (!path || !*path) return;
  int64_t size = 0;
  int err = 0;
  const char *why = NULL;
  char tooLarge[40];
  char *text = NULL;
  size_t len = 0;
  FILE *f = vPlatOpenRegular(path, &size, &err);
  if (!f) {
    why = err ? strerror(err) : VPlatNotRegular;
  } else if (size > (int64_t)vesk__scriptMaxMiB << 20) {
    snprintf(tooLarge, sizeof tooLarge, "it is larger than %d MiB", (int)vesk__scriptMaxMiB);
    why = tooLarge;
  } else if (!(text = malloc((size_t)size + 1))) {
    why = strerror(ENOMEM);
  } else if ((len = fread(text, 1, (size_t)size, f), ferror(f))) {
    why = strerror(errno ? errno : EIO);
  }
  /* why may point to tooLarge or to strerror's text; neither depends on the open file. */
  if (f) fclose(f);
  if (why) {
    fprintf(stderr, "VESK_INPUT %s: cannot read it: %s; no input is played\n", path, why);
    free(text);
    return;
  }
  /* The block was made one byte larger than the file for this zero. len may be less than size when
     the file shrank. */
  text[len] = 0;
  /* A zero inside the text would end the string early, and the lines after it would be dropped
     without a word. */
  if (memchr(text, 0, len)) {
    fprintf(stderr, "VESK_INPUT %s: a zero byte is no text; no input is played\n", path);
  } else {
    vesk__script.events = vesk__scriptParse(path, text, &vesk__script.count);
  }
  /* The events hold numbers and no pointers into the text, so it can go. */
  free(text);
}

VApi const VInputEvent *vPlatInputScript(int32_t *count) {
  /* Returns only when the read has finished, also for a thread that arrives during it, so the
     result needs no lock. */
  pthread_once(&vesk__script.once, vesk__scriptRead);
  *count = vesk__script.events ? vesk__script.count : 0;
  return vesk__script.events;
}

/* A letter typed while Shift is held is a capital, as on a keyboard. */
VLocal int32_t vesk__scriptShifted(struct VPlatWin *pw, int32_t code) {
  if (code < 'a' || code > 'z') return code;
  pthread_mutex_lock(&pw->lock);
  /* held is a bit set of 32 keys to a word: a code of 40 would be bit 8 of word 1. */
  int shift = pw->win->input.held[VKey_Shift >> 5] >> (VKey_Shift & 31) & 1;
  pthread_mutex_unlock(&pw->lock);
  return shift ? code - 32 : code;
}

VApi void vPlatInputPlay(struct VPlatWin *pw, const VInputEvent *ev) {
  VWinInput *in = &pw->win->input;
  switch (ev->kind) {
    case VInputEv_Key:
      /* Only the press is shifted; the release passes the code as the script gave it. */
      vPlatInputKey(pw, vesk__scriptShifted(pw, ev->code), 1);
      vPlatInputKey(pw, ev->code, 0);
      break;
    case VInputEv_Down:
      vPlatInputKey(pw, vesk__scriptShifted(pw, ev->code), 1);
      break;
    case VInputEv_Up:
      vPlatInputKey(pw, ev->code, 0);
      break;
    case VInputEv_Move:
      vPlatInputPointer(pw, ev->x, ev->y);
      break;
    case VInputEv_Leave:
      /* A script's move cannot give this position, as its numbers are 0 or more. */
      vPlatInputPointer(pw, -1, -1);
      break;
    case VInputEv_Press:
    case VInputEv_Release: {
      /* In the script these events have no position, so they happen where the pointer was last
         put. */
      pthread_mutex_lock(&pw->lock);
      int32_t x = in->mouseX, y = in->mouseY;
      pthread_mutex_unlock(&pw->lock);
      vPlatInputButton(pw, ev->code, ev->kind == VInputEv_Press, x, y);
      break;
    }
    case VInputEv_Click:
      vPlatInputButton(pw, ev->code, 1, ev->x, ev->y);
      vPlatInputButton(pw, ev->code, 0, ev->x, ev->y);
      break;
    case VInputEv_FocusOut:
      vPlatInputFocusOut(pw);
      break;
    /* sync ends up here: it changes no input state. */
    default:
      break;
  }
}
