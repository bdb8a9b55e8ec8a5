/* FluidSynth through dlopen: the few entry points the player needs. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L /* setenv */
#endif
#include "platform/midi_synth.h"

#include <dlfcn.h>
#include <errno.h>
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/clock.h"

typedef void FlSettings, FlSynth, FlDriver;
typedef void (*FlLogFn)(int level, const char *message, void *data);
typedef int (*FlAudioFn)(void *data, int len, int nfx, float **fx, int nout, float **out);
typedef void (*GlibLogFn)(const char *domain, int level, const char *message, void *data);
typedef void (*JackLogFn)(const char *message);

/* The level at which a single note of the default velocity and program
 * peaks at about -10 dBFS. More notes at once than that leaves room for
 * are held below the ceiling by the limiter. */
#define VSynthGain 6.0
#define VSynthCeiling 0.891f /* -1 dBFS */

enum {
  LimitAhead = 64,  /* frames the limiter looks ahead (1.5 ms) */
  SynthChunk = 256, /* frames rendered at once */
  /* The live driver's buffer: four periods of 1024 frames, 93 ms, of which
   * the sound server keeps about a quarter queued. Shorter periods (the
   * library's default is 64 frames) broke up on a busy machine. */
  SynthPeriod = 1024,
  SynthPeriods = 4,
  SynthStep = 64,       /* frames between two looks at the queue (1.5 ms) */
  SynthQueueSize = 4096 /* messages waiting for their frame */
};

/* Messages for the live driver, each with the frame it belongs at: the
 * driver's thread hands them over as it renders, so that the music follows
 * the audio stream's own clock, however late the stream starts. */
typedef struct SynthTimed {
  int64_t frame;
  uint32_t msg;
} SynthTimed;

typedef struct SynthQueue {
  pthread_mutex_t lock;
  SynthTimed q[SynthQueueSize];
  int head, count;
  int64_t rendered; /* frames the driver has rendered */
  int64_t callFrame; /* where the driver's last call began, and when */
  int32_t callMs;
} SynthQueue;

/* A peak limiter: the sound is delayed by LimitAhead frames, so that the
 * gain is already down when a peak arrives, and comes back up slowly. */
typedef struct SynthLimiter {
  float l[LimitAhead], r[LimitAhead], need[LimitAhead]; /* the frames ahead, their gains */
  int pos;
  float gain;
} SynthLimiter;

static struct {
  int tried, ok;
  FlSettings *(*newSettings)(void);
  void (*deleteSettings)(FlSettings *);
  int (*setNum)(FlSettings *, const char *, double);
  int (*setStr)(FlSettings *, const char *, const char *);
  int (*setInt)(FlSettings *, const char *, int);
  FlSynth *(*newSynth)(FlSettings *);
  void (*deleteSynth)(FlSynth *);
  int (*sfLoad)(FlSynth *, const char *, int);
  int (*noteOn)(FlSynth *, int, int, int);
  int (*noteOff)(FlSynth *, int, int);
  int (*cc)(FlSynth *, int, int, int);
  int (*program)(FlSynth *, int, int);
  int (*pitchBend)(FlSynth *, int, int);
  int (*chanPressure)(FlSynth *, int, int);
  int (*keyPressure)(FlSynth *, int, int, int);
  int (*process)(FlSynth *, int, int, float **, int, float **);
  int (*voices)(FlSynth *);
  FlDriver *(*newDriver)(FlSettings *, FlAudioFn, void *);
  void (*deleteDriver)(FlDriver *);
  FlLogFn (*setLog)(int, FlLogFn, void *);
} vesk__fl;

struct VSynth {
  FlSettings *settings;
  FlSynth *synth;
  FlDriver *driver;
  SynthLimiter limit;
  SynthQueue queue;
};

VLocal void vesk__flQuiet(int level, const char *message, void *data) {
  (void)level, (void)message, (void)data;
}
VLocal void vesk__glibQuiet(const char *domain, int level, const char *message, void *data) {
  (void)domain, (void)level, (void)message, (void)data;
}
VLocal void vesk__jackQuiet(const char *message) {
  (void)message;
}

/* The libraries behind the synthesizer print on their own: GLib's
 * criticals (its instrument loader, on a file that is no soundfont) and
 * JACK's failures to reach a server. Each is found through the library's
 * own dependencies, and only when it is there. */
VLocal void vesk__flQuietBehind(void *lib) {
  GlibLogFn (*glibDefault)(GlibLogFn, void *);
  void (*jackError)(JackLogFn), (*jackInfo)(JackLogFn);
  *(void **)&glibDefault = dlsym(lib, "g_log_set_default_handler");
  *(void **)&jackError = dlsym(lib, "jack_set_error_function");
  *(void **)&jackInfo = dlsym(lib, "jack_set_info_function");
  if (glibDefault) glibDefault(vesk__glibQuiet, NULL);
  if (jackError) jackError(vesk__jackQuiet);
  if (jackInfo) jackInfo(vesk__jackQuiet);
  vMidiAlsaQuiet(); /* the ALSA driver would report a missing card */
}

#define FL_SYM(field, name) ok = ok && (*(void **)&vesk__fl.field = dlsym(lib, name)) != NULL

VLocal int vesk__flLoad(void) {
  if (vesk__fl.tried) return vesk__fl.ok;
  vesk__fl.tried = 1;
  void *lib = dlopen(VSynthLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 0;
  int ok = 1;
  FL_SYM(newSettings, "new_fluid_settings");
  FL_SYM(deleteSettings, "delete_fluid_settings");
  FL_SYM(setNum, "fluid_settings_setnum");
  FL_SYM(setStr, "fluid_settings_setstr");
  FL_SYM(setInt, "fluid_settings_setint");
  FL_SYM(newSynth, "new_fluid_synth");
  FL_SYM(deleteSynth, "delete_fluid_synth");
  FL_SYM(sfLoad, "fluid_synth_sfload");
  FL_SYM(noteOn, "fluid_synth_noteon");
  FL_SYM(noteOff, "fluid_synth_noteoff");
  FL_SYM(cc, "fluid_synth_cc");
  FL_SYM(program, "fluid_synth_program_change");
  FL_SYM(pitchBend, "fluid_synth_pitch_bend");
  FL_SYM(chanPressure, "fluid_synth_channel_pressure");
  FL_SYM(keyPressure, "fluid_synth_key_pressure");
  FL_SYM(process, "fluid_synth_process");
  FL_SYM(voices, "fluid_synth_get_active_voice_count");
  FL_SYM(newDriver, "new_fluid_audio_driver2");
  FL_SYM(deleteDriver, "delete_fluid_audio_driver");
  FL_SYM(setLog, "fluid_set_log_function");
#undef FL_SYM
  if (ok) {
    for (int level = 0; level <= 4; level++) vesk__fl.setLog(level, vesk__flQuiet, NULL);
    vesk__flQuietBehind(lib);
  }
  vesk__fl.ok = ok;
  return ok;
}

/* The audio drivers of a Linux desktop, in the order they are tried: the
 * sound server first (PulseAudio's also serves PipeWire desktops), then
 * PipeWire's own where the library has it, the bare card, JACK. */
static const char *const vesk__synthDriverNames[] = {"pulseaudio", "pipewire", "alsa", "jack"};
enum { SynthDriverCount = sizeof vesk__synthDriverNames / sizeof *vesk__synthDriverNames };

VLocal const char *vesk__synthForced(void) {
  const char *name = getenv("VESK_AUDIO");
  return name && *name ? name : NULL;
}

VApi const char *vSynthDrivers(void) {
  static char all[64];
  if (vesk__synthForced()) return vesk__synthForced();
  if (!*all)
    for (int i = 0; i < SynthDriverCount; i++)
      snprintf(all + strlen(all), sizeof all - strlen(all), "%s%s", i ? ", " : "",
               vesk__synthDriverNames[i]);
  return all;
}

/* Renders n frames, effects mixed in, through the limiter. */
VLocal void vesk__synthProcess(VSynth *s, int n, float *l, float *r) {
  SynthLimiter *lim = &s->limit;
  float *out[2] = {l, r};
  memset(l, 0, sizeof *l * (size_t)n);
  memset(r, 0, sizeof *r * (size_t)n);
  vesk__fl.process(s->synth, n, 2, out, 2, out);
  for (int i = 0; i < n; i++) {
    float x = fabsf(l[i]) > fabsf(r[i]) ? fabsf(l[i]) : fabsf(r[i]);
    int k = lim->pos;
    float outL = lim->l[k], outR = lim->r[k], outNeed = lim->need[k];
    lim->l[k] = l[i], lim->r[k] = r[i];
    lim->need[k] = x > VSynthCeiling ? VSynthCeiling / x : 1.0f;
    lim->pos = (k + 1) % LimitAhead;
    float target = 1.0f;
    for (int j = 0; j < LimitAhead; j++)
      if (lim->need[j] < target) target = lim->need[j];
    /* down within the look-ahead, up again over about 100 ms */
    lim->gain += (target - lim->gain) * (target < lim->gain ? 0.1f : 1.0f / 4410);
    float g = lim->gain < outNeed ? lim->gain : outNeed;
    l[i] = outL * g, r[i] = outR * g;
  }
}

/* Sends the queued messages that are due before frame `before`. */
VLocal void vesk__synthDue(VSynth *s, int64_t before) {
  SynthQueue *q = &s->queue;
  for (; q->count && q->q[q->head].frame < before;
       q->count--, q->head = (q->head + 1) % SynthQueueSize)
    vSynthSend(s, q->q[q->head].msg);
}

/* The live driver's callback, on the driver's thread: every SynthStep
 * frames the messages due by then go to the synthesizer. */
VLocal int vesk__synthAudio(void *data, int len, int nfx, float **fx, int nout, float **out) {
  VSynth *s = data;
  (void)nfx, (void)fx;
  for (int i = 0; i < nout; i++) memset(out[i], 0, sizeof **out * (size_t)len);
  pthread_mutex_lock(&s->queue.lock);
  s->queue.callFrame = s->queue.rendered;
  s->queue.callMs = vPlatClockMs();
  pthread_mutex_unlock(&s->queue.lock);
  for (int done = 0; done < len; done += SynthStep) {
    int n = len - done < SynthStep ? len - done : SynthStep;
    pthread_mutex_lock(&s->queue.lock);
    vesk__synthDue(s, s->queue.rendered + n);
    s->queue.rendered += n;
    pthread_mutex_unlock(&s->queue.lock);
    if (nout >= 2) vesk__synthProcess(s, n, out[0] + done, out[1] + done);
  }
  return 0;
}

VApi int64_t vSynthSendAt(VSynth *s, int64_t frame, uint32_t msg) {
  SynthQueue *q = &s->queue;
  pthread_mutex_lock(&q->lock);
  if (frame < q->rendered) frame = q->rendered;
  if (q->count == SynthQueueSize) vesk__synthDue(s, frame + 1); /* full: the oldest go now */
  if (q->count < SynthQueueSize) {
    q->q[(q->head + q->count) % SynthQueueSize] = (SynthTimed){frame, msg};
    q->count++;
  } else {
    vSynthSend(s, msg);
  }
  pthread_mutex_unlock(&q->lock);
  return frame;
}

VApi int64_t vSynthPlayhead(VSynth *s) {
  pthread_mutex_lock(&s->queue.lock);
  SynthQueue *q = &s->queue;
  int64_t frame = q->callFrame + (int64_t)(vPlatClockMs() - q->callMs) * VSynthRate / 1000;
  if (frame > q->rendered) frame = q->rendered;
  pthread_mutex_unlock(&s->queue.lock);
  return frame;
}

VApi int64_t vSynthRendered(VSynth *s, int *queued) {
  pthread_mutex_lock(&s->queue.lock);
  int64_t frames = s->queue.rendered;
  if (queued) *queued = s->queue.count;
  pthread_mutex_unlock(&s->queue.lock);
  return frames;
}

/* Starts the named driver. JACK's client library would start a JACK
 * server of its own when none runs (a daemon that outlives the program):
 * it is told not to, for this attempt only. */
VLocal FlDriver *vesk__synthDriver(VSynth *s, const char *name) {
  if (vesk__fl.setStr(s->settings, "audio.driver", name) != 0) return NULL; /* not in this build */
  int jack = strcmp(name, "jack") == 0 && !getenv("JACK_NO_START_SERVER");
  if (jack) setenv("JACK_NO_START_SERVER", "1", 1);
  FlDriver *d = vesk__fl.newDriver(s->settings, vesk__synthAudio, s);
  if (jack) unsetenv("JACK_NO_START_SERVER");
  return d;
}

VLocal FlDriver *vesk__synthStartAudio(VSynth *s) {
  const char *forced = vesk__synthForced();
  FlDriver *d = NULL;
  for (int i = 0; !d && i < (forced ? 1 : SynthDriverCount); i++)
    d = vesk__synthDriver(s, forced ? forced : vesk__synthDriverNames[i]);
  return d;
}

VLocal const char *vesk__synthFont(void) {
  const char *path = getenv("VESK_SOUNDFONT");
  return path && *path ? path : "/usr/share/sounds/sf2/default-GM.sf2";
}

/* Says once per process why the soundfont is of no use. */
VLocal void vesk__synthFontWarn(const char *font, int audio, const char *why, const char *reason) {
  static int warned;
  if (warned++) return;
  const char *instead = audio ? "music plays silently" : "the WAV file holds silence";
  if (reason)
    vWarn("%s soundfont %s: %s; %s", why, font, reason, instead);
  else
    vWarn("%s %s; %s", font, why, instead);
}

/* A soundfont is a RIFF file of the SF2 ("sfbk") or DLS form: the library's
 * loaders are not handed anything else. */
VLocal int vesk__synthFontReadable(const char *font, int audio) {
  unsigned char h[12];
  size_t n = 0;
  int err = 0;
  FILE *f = fopen(font, "rb");
  if (f) {
    n = fread(h, 1, sizeof h, f);
    if (ferror(f)) err = errno ? errno : EIO;
    fclose(f);
  } else {
    err = errno;
  }
  if (err) {
    vesk__synthFontWarn(font, audio, "cannot read", strerror(err));
    return 0;
  }
  if (n < sizeof h || memcmp(h, "RIFF", 4) != 0 ||
      (memcmp(h + 8, "sfbk", 4) != 0 && memcmp(h + 8, "DLS ", 4) != 0)) {
    vesk__synthFontWarn(font, audio, "is not a soundfont", NULL);
    return 0;
  }
  return 1;
}

VApi VSynth *vSynthNew(int audio, VSynthFault *fault) {
  *fault = VSynthNoLibrary;
  if (!vesk__flLoad()) return NULL;
  const char *font = vesk__synthFont();
  *fault = VSynthNoFont;
  if (!vesk__synthFontReadable(font, audio)) return NULL;
  *fault = VSynthNoAudio;
  VSynth *s = calloc(1, sizeof *s);
  if (!s) return NULL;
  s->limit.gain = 1.0f;
  pthread_mutex_init(&s->queue.lock, NULL);
  for (int j = 0; j < LimitAhead; j++) s->limit.need[j] = 1.0f;
  s->settings = vesk__fl.newSettings();
  if (s->settings) {
    vesk__fl.setNum(s->settings, "synth.sample-rate", VSynthRate);
    vesk__fl.setNum(s->settings, "synth.gain", VSynthGain);
    vesk__fl.setInt(s->settings, "audio.period-size", SynthPeriod);
    vesk__fl.setInt(s->settings, "audio.periods", SynthPeriods);
    s->synth = vesk__fl.newSynth(s->settings);
  }
  if (s->synth && audio) s->driver = vesk__synthStartAudio(s);
  if (!s->synth || (audio && !s->driver)) {
    vSynthDelete(s);
    return NULL;
  }
  /* the soundfont last: without an audio output its loading would be wasted */
  if (vesk__fl.sfLoad(s->synth, font, 1) < 0) {
    vesk__synthFontWarn(font, audio, "cannot load", "the file is damaged");
    *fault = VSynthNoFont;
    vSynthDelete(s);
    return NULL;
  }
  *fault = VSynthFine;
  return s;
}

VApi void vSynthSend(VSynth *s, uint32_t msg) {
  int ch = msg & 0x0F, d1 = (msg >> 8) & 0x7F, d2 = (msg >> 16) & 0x7F;
  // clang-format off
  switch (msg & 0xF0) {
    case 0x80: vesk__fl.noteOff(s->synth, ch, d1); break;
    case 0x90: vesk__fl.noteOn(s->synth, ch, d1, d2); break; /* velocity 0 ends the note */
    case 0xA0: vesk__fl.keyPressure(s->synth, ch, d1, d2); break;
    case 0xB0: vesk__fl.cc(s->synth, ch, d1, d2); break;
    case 0xC0: vesk__fl.program(s->synth, ch, d1); break;
    case 0xD0: vesk__fl.chanPressure(s->synth, ch, d1); break;
    case 0xE0: vesk__fl.pitchBend(s->synth, ch, d1 | d2 << 7); break;
    default: break;
  }
  // clang-format on
}

VApi void vSynthAllNotesOff(VSynth *s) {
  for (int ch = 0; ch < 16; ch++) vesk__fl.cc(s->synth, ch, 123, 0);
}

VApi void vSynthRender(VSynth *s, int frames, int16_t *lr) {
  float l[SynthChunk], r[SynthChunk];
  for (int done = 0; done < frames; done += SynthChunk) {
    int n = frames - done < SynthChunk ? frames - done : SynthChunk;
    vesk__synthProcess(s, n, l, r);
    for (int i = 0; i < n; i++) {
      lr[2 * (done + i)] = (int16_t)lrintf(l[i] * 32767.0f);
      lr[2 * (done + i) + 1] = (int16_t)lrintf(r[i] * 32767.0f);
    }
  }
}

VApi int vSynthVoices(VSynth *s) {
  return vesk__fl.voices(s->synth);
}

VApi int vSynthBufferedMs(void) {
  return SynthPeriod * SynthPeriods * 1000 / VSynthRate + 1;
}

VApi void vSynthDelete(VSynth *s) {
  if (s->driver) vesk__fl.deleteDriver(s->driver);
  if (s->synth) vesk__fl.deleteSynth(s->synth);
  if (s->settings) vesk__fl.deleteSettings(s->settings);
  pthread_mutex_destroy(&s->queue.lock);
  free(s);
}

#undef VSynthGain
#undef VSynthCeiling
