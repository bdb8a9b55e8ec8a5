/* The player's engine: one thread per open player plays the music that
 * VPlay_start or VPlay_run started and the effects of VPlay_now, merged on
 * one planned timeline, while the program goes on. The program's calls and
 * the engine share the player under one lock. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L /* clock_gettime */
#endif
#include "player.h"

#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <time.h>

#include "platform/midi.h"

// clang-format off
enum {
  VPlayTracks = 16,
  VPlayMaxStep = 24,
  VPlayWaitSliceMs = 20 /* how often VPlay_run looks at the interrupt flag */
};
// clang-format on

VDataDef VPlay *curPlay;

/* An effect of VPlay_now: messages at milliseconds after its start. The
 * program's call leaves the next effect beside the one playing; the
 * engine, at its own clock, releases what plays and starts the next. */
typedef struct VPlayEffect {
  int32_t *ev; /* count pairs: ms after the start, message */
  int32_t count, pos;
  int64_t start; /* planned ms */
  int32_t *next; /* nextCount pairs, when pending */
  int32_t nextCount, pending;
} VPlayEffect;

static struct {
  pthread_mutex_t lock;
  pthread_cond_t wake;    /* news for the engine */
  pthread_cond_t changed; /* the music ended or was stopped */
  pthread_t thread;
  int running, quit;
  atomic_int kick;            /* news for an engine that waits on the output */
  atomic_uint seen;           /* vInterruptCount when the music or an effect started */
  int music;                  /* 1 while started music plays */
  int unflushed;              /* effects were sent since the output's last flush */
  int stopAsked;              /* VPlay_stop or Ctrl+C, for the engine to do at its clock */
  int idle;                   /* the engine waits for news, its clock standing still */
  int32_t limit[VPlayTracks]; /* each track's music plays up to this word */
  int64_t clock, due;         /* planned ms; when the music's next step is due */
  int32_t nextTick;           /* the tick that step reaches */
  VPlayEffect fx[VPlayTracks];
} vesk__eng = {.lock = PTHREAD_MUTEX_INITIALIZER,
               .wake = PTHREAD_COND_INITIALIZER,
               .changed = PTHREAD_COND_INITIALIZER};

VApi void vPlayLock(void) {
  pthread_mutex_lock(&vesk__eng.lock);
}
VApi void vPlayUnlock(void) {
  pthread_mutex_unlock(&vesk__eng.lock);
}

/* Something for the engine to look at: wakes it however it waits. */
VLocal void vesk__playKick(void) {
  atomic_store(&vesk__eng.kick, 1);
  pthread_cond_signal(&vesk__eng.wake);
}

/* A Ctrl+C since the music started stops it. */
VLocal int vesk__playInterrupted(void) {
  return vInterruptCount() != atomic_load(&vesk__eng.seen);
}

VLocal int vesk__playEarly(void) {
  return atomic_load(&vesk__eng.kick) || vesk__playInterrupted();
}

/* The note-offs still to come of a track's effect go out now. */
VLocal void vesk__playEffectEnd(VPlay *p, VPlayEffect *fx) {
  for (; fx->pos < fx->count; fx->pos++) {
    uint32_t msg = (uint32_t)fx->ev[2 * fx->pos + 1];
    if ((msg & 0xF0) == 0x80) vPlatMidiSend(p->hmo, msg);
  }
}

/* Drops everything not played yet, music and effects, and releases every
 * note: the tracks' next music starts at the player's clock. */
VLocal void vesk__playStopLocked(VPlay *p) {
  for (int i = 0; i < p->trackCount; i++) {
    VPlayTrack *t = &p->tracks[i];
    t->readPos = t->used;
    if (t->endTime > p->now) t->endTime = p->now;
    vesk__eng.limit[i] = t->used;
    vesk__eng.fx[i].pos = vesk__eng.fx[i].count;
    vesk__eng.fx[i].pending = 0;
  }
  vesk__eng.stopAsked = 0;
  vesk__eng.music = 0;
  vPlatMidiAllNotesOff(p->hmo);
  vPlatMidiFlush(p->hmo);
  pthread_cond_broadcast(&vesk__eng.changed);
}

/* One step of the music at tick nextTick: sends what is due on every track
 * (track 0 first) and plans the next step, at most maxStep ticks on. */
VLocal void vesk__playStep(VPlay *p) {
  int64_t next = INT64_MAX; /* nothing to wait for */
  int32_t t0 = p->now = vesk__eng.nextTick;
  for (int i = 0; i < p->trackCount; i++) {
    VPlayTrack *t = &p->tracks[i];
    int32_t pos = t->readPos;
    while (pos < vesk__eng.limit[i]) {
      int32_t code = t->events[pos], value = t->events[pos + 1];
      if (code == VPlayEv_Wait) {
        if (value > t0) {
          if (value < next) next = value;
          break;
        }
      } else if (code == VPlayEv_Msg) {
        vPlatMidiSend(p->hmo, (uint32_t)value);
      } else if (code == VPlayEv_Tempo) {
        p->msPerTick = 1250.0 / value;
      }
      pos += 2;
    }
    t->readPos = pos;
  }
  if (next == INT64_MAX) {
    vesk__eng.music = 0;
    vPlatMidiFlush(p->hmo); /* a file output is complete when a run returns */
    pthread_cond_broadcast(&vesk__eng.changed);
    return;
  }
  if (next - t0 > p->maxStep) next = t0 + p->maxStep;
  vesk__eng.nextTick = (int32_t)next;
  vesk__eng.due = vesk__eng.clock + (int32_t)((double)(next - t0) * p->msPerTick);
}

/* Sends the effects' messages that are due; the time of the next one. */
VLocal int64_t vesk__playEffects(VPlay *p) {
  int64_t next = INT64_MAX;
  for (int i = 0; i < VPlayTracks; i++) {
    VPlayEffect *fx = &vesk__eng.fx[i];
    if (fx->pending) {
      vesk__playEffectEnd(p, fx);
      int32_t *ev = fx->ev;
      *fx = (VPlayEffect){fx->next, fx->nextCount, 0, vesk__eng.clock, ev, 0, 0};
    }
    if (fx->pos >= fx->count) continue;
    for (; fx->pos < fx->count && fx->start + fx->ev[2 * fx->pos] <= vesk__eng.clock; fx->pos++) {
      vPlatMidiSend(p->hmo, (uint32_t)fx->ev[2 * fx->pos + 1]);
      vesk__eng.unflushed = 1;
    }
    if (fx->pos < fx->count && fx->start + fx->ev[2 * fx->pos] < next)
      next = fx->start + fx->ev[2 * fx->pos];
  }
  return next;
}

VLocal int vesk__playBusy(void) {
  int busy = vesk__eng.music;
  for (int i = 0; i < VPlayTracks; i++)
    busy |= vesk__eng.fx[i].pos < vesk__eng.fx[i].count || vesk__eng.fx[i].pending;
  return busy;
}

VLocal void *vesk__playEngine(void *arg) {
  VPlay *p = arg;
  vPlayLock();
  while (!vesk__eng.quit) {
    /* VPlay_stop, or Ctrl+C, which silences the music */
    if (vesk__eng.stopAsked || (vesk__playInterrupted() && vesk__playBusy()))
      vesk__playStopLocked(p);
    if (vesk__eng.music && vesk__eng.clock >= vesk__eng.due) vesk__playStep(p);
    int64_t next = vesk__playEffects(p);
    if (vesk__eng.music && vesk__eng.due < next) next = vesk__eng.due;
    atomic_store(&vesk__eng.kick, 0);
    if (next == INT64_MAX) {
      if (vesk__eng.unflushed) vPlatMidiFlush(p->hmo); /* complete while nothing plays */
      vesk__eng.unflushed = 0;
      pthread_cond_broadcast(&vesk__eng.changed);
      vesk__eng.idle = 1;
      pthread_cond_wait(&vesk__eng.wake, &vesk__eng.lock);
      vesk__eng.idle = 0;
      continue;
    }
    int64_t ahead = next - vesk__eng.clock;
    vPlayUnlock();
    int32_t passed =
        vPlatMidiWait(p->hmo, ahead > INT32_MAX ? INT32_MAX : (int32_t)ahead, vesk__playEarly);
    vPlayLock();
    vPlatMidiPass(p->hmo, passed);
    vesk__eng.clock += passed;
  }
  vPlayUnlock();
  return NULL;
}

/* Whether the caller may play at the engine's clock itself: the engine
 * does not run yet, or it stands still waiting for news. The music that
 * starts and the effect then sound at the moment of the call, however late
 * a busy machine wakes the engine. */
VLocal int vesk__playStill(void) {
  return !vesk__eng.running || vesk__eng.idle;
}

/* The engine of the open player, started when it is first needed. */
VLocal int vesk__playEngineUp(VPlay *p) {
  if (vesk__eng.running) return 1;
  vesk__eng.quit = 0;
  /* The engine takes no signals: Ctrl+C still reaches the thread that it
   * interrupts, as before there was an engine. */
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  vesk__eng.running = pthread_create(&vesk__eng.thread, NULL, vesk__playEngine, p) == 0;
  pthread_sigmask(SIG_SETMASK, &before, NULL);
  return vesk__eng.running;
}

/* Stops the engine and everything it plays. */
VLocal void vesk__playEngineDown(VPlay *p) {
  vPlayLock();
  if (vesk__eng.running) {
    vesk__eng.quit = 1;
    vesk__playKick();
  }
  vPlayUnlock();
  if (vesk__eng.running) pthread_join(vesk__eng.thread, NULL);
  vPlayLock();
  vesk__eng.running = 0;
  vesk__playStopLocked(p);
  for (int i = 0; i < VPlayTracks; i++) {
    free(vesk__eng.fx[i].ev);
    free(vesk__eng.fx[i].next);
    vesk__eng.fx[i] = (VPlayEffect){0};
  }
  vesk__eng.clock = vesk__eng.due = 0;
  vPlayUnlock();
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
  vesk__playEngineDown(p);
  vPlatMidiClose(p->hmo);
  vesk__playRelease(p);
}

/* However the process ends, the open player's music stops with it, every
 * note is released and rings out, and the output is closed (a file output
 * complete, a device let go). */
VLocal void vesk__playAtExit(void) {
  if (!curPlay) return;
  vesk__playEngineDown(curPlay);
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

VApi void VPlay_start(VPlay *play) {
  if (!play) return;
  fflush(stdout); /* what was printed shows before the music */
  vPlayLock();
  int still = vesk__playStill();
  if (!vesk__playBusy()) atomic_store(&vesk__eng.seen, vInterruptCount());
  for (int i = 0; i < play->trackCount; i++) vesk__eng.limit[i] = play->tracks[i].used;
  if (!vesk__eng.music) {
    vesk__eng.music = 1;
    vesk__eng.nextTick = play->now;
    vesk__eng.due = vesk__eng.clock;
    if (still) vesk__playStep(play);
  }
  if (vesk__playEngineUp(play)) {
    vesk__playKick();
  } else {
    vesk__playStopLocked(play); /* no thread: nothing plays */
  }
  vPlayUnlock();
}

VApi int32_t VPlay_isPlaying(VPlay *play) {
  if (!play) return 0;
  vPlayLock();
  int32_t playing = vesk__eng.music;
  vPlayUnlock();
  return playing;
}

/* The engine stops at its clock, so that the note-offs come at the
 * moment of the stop on the output's timeline; the caller waits for it. */
VLocal void vesk__playStopAndWait(VPlay *play) {
  if (!vesk__eng.running) {
    vesk__playStopLocked(play);
    return;
  }
  vesk__eng.stopAsked = 1;
  vesk__playKick();
  while (vesk__eng.stopAsked) pthread_cond_wait(&vesk__eng.changed, &vesk__eng.lock);
}

VApi void VPlay_stop(VPlay *play) {
  if (!play) return;
  vPlayLock();
  vesk__playStopAndWait(play);
  vPlayUnlock();
}

VApi void VPlay_run(VPlay *play) {
  if (!play) return;
  VPlay_start(play);
  vPlayLock();
  while (vesk__eng.music && !vInterrupted()) {
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_nsec += VPlayWaitSliceMs * 1000000L;
    if (until.tv_nsec >= 1000000000L) until.tv_sec++, until.tv_nsec -= 1000000000L;
    pthread_cond_timedwait(&vesk__eng.changed, &vesk__eng.lock, &until);
  }
  /* Stopped: the music that was interrupted is dropped, so the next run
   * plays only what is appended after it. */
  if (vesk__eng.music) vesk__playStopAndWait(play);
  vPlayUnlock();
}

VApi int vPlayEffect(VPlay *play, int32_t track, const int32_t *ev, int32_t count) {
  vPlayLock();
  VPlayEffect *fx = &vesk__eng.fx[track];
  int still = vesk__playStill();
  if (!vesk__playBusy()) atomic_store(&vesk__eng.seen, vInterruptCount());
  int ok = vesk__playEngineUp(play);
  size_t bytes = vesk__playEventBytes(play->capacity);
  if (ok && !fx->ev) fx->ev = malloc(bytes);
  if (ok && !fx->next) fx->next = malloc(bytes);
  ok = ok && fx->ev && fx->next;
  if (ok) {
    for (int32_t i = 0; i < 2 * count; i++) fx->next[i] = ev[i];
    fx->nextCount = count;
    fx->pending = 1;
    if (still) vesk__playEffects(play);
    vesk__playKick();
  }
  vPlayUnlock();
  return ok ? 0 : -1;
}
