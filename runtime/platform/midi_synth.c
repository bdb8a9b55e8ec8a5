/* FluidSynth through dlopen: the few entry points the player needs. */
#include "platform/midi_synth.h"

#include <dlfcn.h>
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vesk.h"

typedef void FlSettings, FlSynth, FlDriver;
typedef void (*FlLogFn)(int level, const char *message, void *data);
typedef int (*FlAudioFn)(void *data, int len, int nfx, float **fx, int nout, float **out);
typedef void (*GlibLogFn)(const char *domain, int level, const char *message, void *data);
typedef void (*JackLogFn)(const char *message);

const char vSynthLibrary[] = "libfluidsynth.so.3";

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
  SynthPeriods = 4
};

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
} fl;

struct VSynth {
  FlSettings *settings;
  FlSynth *synth;
  FlDriver *driver;
  SynthLimiter limit;
};

static void flQuiet(int level, const char *message, void *data) {
  (void)level, (void)message, (void)data;
}
static void glibQuiet(const char *domain, int level, const char *message, void *data) {
  (void)domain, (void)level, (void)message, (void)data;
}
static void jackQuiet(const char *message) { (void)message; }

/* The libraries behind the synthesizer print on their own: GLib's
 * criticals (its instrument loader, on a file that is no soundfont) and
 * JACK's failures to reach a server. Each is found through the library's
 * own dependencies, and only when it is there. */
static void flQuietBehind(void *lib) {
  GlibLogFn (*glibDefault)(GlibLogFn, void *);
  void (*jackError)(JackLogFn), (*jackInfo)(JackLogFn);
  *(void **)&glibDefault = dlsym(lib, "g_log_set_default_handler");
  *(void **)&jackError = dlsym(lib, "jack_set_error_function");
  *(void **)&jackInfo = dlsym(lib, "jack_set_info_function");
  if (glibDefault) glibDefault(glibQuiet, NULL);
  if (jackError) jackError(jackQuiet);
  if (jackInfo) jackInfo(jackQuiet);
  vMidiAlsaQuiet(); /* the ALSA driver would report a missing card */
}

#define FL_SYM(field, name) ok = ok && (*(void **)&fl.field = dlsym(lib, name)) != NULL

static int flLoad(void) {
  if (fl.tried) return fl.ok;
  fl.tried = 1;
  void *lib = dlopen(vSynthLibrary, RTLD_NOW | RTLD_LOCAL);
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
  if (ok) {
    for (int level = 0; level <= 4; level++) fl.setLog(level, flQuiet, NULL);
    flQuietBehind(lib);
  }
  fl.ok = ok;
  return ok;
}

/* The audio drivers of a Linux desktop, in the order they are tried: the
 * sound server first (PulseAudio's also serves PipeWire desktops), then
 * PipeWire's own where the library has it, the bare card, JACK. */
static const char *const synthDriverNames[] = {"pulseaudio", "pipewire", "alsa", "jack"};
enum { SynthDriverCount = sizeof synthDriverNames / sizeof *synthDriverNames };

static const char *synthForced(void) {
  const char *name = getenv("VESK_AUDIO");
  return name && *name ? name : NULL;
}

const char *vSynthDrivers(void) {
  static char all[64];
  if (synthForced()) return synthForced();
  if (!*all)
    for (int i = 0; i < SynthDriverCount; i++)
      snprintf(all + strlen(all), sizeof all - strlen(all), "%s%s", i ? ", " : "",
               synthDriverNames[i]);
  return all;
}

/* Renders n frames, effects mixed in, through the limiter. */
static void synthProcess(VSynth *s, int n, float *l, float *r) {
  SynthLimiter *lim = &s->limit;
  float *out[2] = {l, r};
  memset(l, 0, sizeof *l * (size_t)n);
  memset(r, 0, sizeof *r * (size_t)n);
  fl.process(s->synth, n, 2, out, 2, out);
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

/* The live driver's callback, on the driver's thread. */
static int synthAudio(void *data, int len, int nfx, float **fx, int nout, float **out) {
  (void)nfx, (void)fx;
  for (int i = 0; i < nout; i++) memset(out[i], 0, sizeof **out * (size_t)len);
  if (nout >= 2) synthProcess(data, len, out[0], out[1]);
  return 0;
}

static FlDriver *synthStartAudio(VSynth *s) {
  const char *forced = synthForced();
  for (int i = 0; i < (forced ? 1 : SynthDriverCount); i++) {
    const char *name = forced ? forced : synthDriverNames[i];
    if (fl.setStr(s->settings, "audio.driver", name) != 0) continue; /* not in this build */
    FlDriver *d = fl.newDriver(s->settings, synthAudio, s);
    if (d) return d;
  }
  return NULL;
}

static const char *synthFont(void) {
  const char *path = getenv("VESK_SOUNDFONT");
  return path && *path ? path : "/usr/share/sounds/sf2/default-GM.sf2";
}

/* Says once per process why the soundfont is of no use. */
static void synthFontWarn(const char *font, int audio, const char *why, const char *reason) {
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
static int synthFontReadable(const char *font, int audio) {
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
    synthFontWarn(font, audio, "cannot read", strerror(err));
    return 0;
  }
  if (n < sizeof h || memcmp(h, "RIFF", 4) != 0 ||
      (memcmp(h + 8, "sfbk", 4) != 0 && memcmp(h + 8, "DLS ", 4) != 0)) {
    synthFontWarn(font, audio, "is not a soundfont", NULL);
    return 0;
  }
  return 1;
}

VSynth *vSynthNew(int audio, VSynthFault *fault) {
  *fault = VSynthNoLibrary;
  if (!flLoad()) return NULL;
  const char *font = synthFont();
  *fault = VSynthNoFont;
  if (!synthFontReadable(font, audio)) return NULL;
  *fault = VSynthNoAudio;
  VSynth *s = calloc(1, sizeof *s);
  if (!s) return NULL;
  s->limit.gain = 1.0f;
  for (int j = 0; j < LimitAhead; j++) s->limit.need[j] = 1.0f;
  s->settings = fl.newSettings();
  if (s->settings) {
    fl.setNum(s->settings, "synth.sample-rate", VSynthRate);
    fl.setNum(s->settings, "synth.gain", VSynthGain);
    fl.setInt(s->settings, "audio.period-size", SynthPeriod);
    fl.setInt(s->settings, "audio.periods", SynthPeriods);
    s->synth = fl.newSynth(s->settings);
  }
  if (s->synth && audio) s->driver = synthStartAudio(s);
  if (!s->synth || (audio && !s->driver)) {
    vSynthDelete(s);
    return NULL;
  }
  /* the soundfont last: without an audio output its loading would be wasted */
  if (fl.sfLoad(s->synth, font, 1) < 0) {
    synthFontWarn(font, audio, "cannot load", "the file is damaged");
    *fault = VSynthNoFont;
    vSynthDelete(s);
    return NULL;
  }
  *fault = VSynthFine;
  return s;
}

void vSynthSend(VSynth *s, uint32_t msg) {
  int ch = msg & 0x0F, d1 = (msg >> 8) & 0x7F, d2 = (msg >> 16) & 0x7F;
  switch (msg & 0xF0) {
    case 0x80: fl.noteOff(s->synth, ch, d1); break;
    case 0x90: fl.noteOn(s->synth, ch, d1, d2); break; /* velocity 0 ends the note */
    case 0xA0: fl.keyPressure(s->synth, ch, d1, d2); break;
    case 0xB0: fl.cc(s->synth, ch, d1, d2); break;
    case 0xC0: fl.program(s->synth, ch, d1); break;
    case 0xD0: fl.chanPressure(s->synth, ch, d1); break;
    case 0xE0: fl.pitchBend(s->synth, ch, d1 | d2 << 7); break;
    default: break;
  }
}

void vSynthAllNotesOff(VSynth *s) {
  for (int ch = 0; ch < 16; ch++) fl.cc(s->synth, ch, 123, 0);
}

void vSynthRender(VSynth *s, int frames, int16_t *lr) {
  float l[SynthChunk], r[SynthChunk];
  for (int done = 0; done < frames; done += SynthChunk) {
    int n = frames - done < SynthChunk ? frames - done : SynthChunk;
    synthProcess(s, n, l, r);
    for (int i = 0; i < n; i++) {
      lr[2 * (done + i)] = (int16_t)lrintf(l[i] * 32767.0f);
      lr[2 * (done + i) + 1] = (int16_t)lrintf(r[i] * 32767.0f);
    }
  }
}

int vSynthVoices(VSynth *s) { return fl.voices(s->synth); }

int vSynthBufferedMs(void) {
  return SynthPeriod * SynthPeriods * 1000 / VSynthRate + 1;
}

void vSynthDelete(VSynth *s) {
  if (s->driver) fl.deleteDriver(s->driver);
  if (s->synth) fl.deleteSynth(s->synth);
  if (s->settings) fl.deleteSettings(s->settings);
  free(s);
}
