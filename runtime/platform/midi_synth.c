/* FluidSynth through dlopen: the few entry points the player needs. */
#include "platform/midi_synth.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

typedef void FlSettings, FlSynth, FlDriver;
typedef void (*FlLogFn)(int level, const char *message, void *data);

static struct {
  int tried, ok;
  FlSettings *(*newSettings)(void);
  void (*deleteSettings)(FlSettings *);
  int (*setNum)(FlSettings *, const char *, double);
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
  int (*writeS16)(FlSynth *, int, void *, int, int, void *, int, int);
  FlDriver *(*newDriver)(FlSettings *, FlSynth *);
  void (*deleteDriver)(FlDriver *);
  FlLogFn (*setLog)(int, FlLogFn, void *);
} vesk__fl;

struct VSynth {
  FlSettings *settings;
  FlSynth *synth;
  FlDriver *driver;
};

VLocal void vesk__flQuiet(int level, const char *message, void *data) {
  (void)level;
  (void)message;
  (void)data;
}

#define FL_SYM(field, name) ok = ok && (*(void **)&vesk__fl.field = dlsym(lib, name)) != NULL

VLocal int vesk__flLoad(void) {
  if (vesk__fl.tried) return vesk__fl.ok;
  vesk__fl.tried = 1;
  void *lib = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 0;
  int ok = 1;
  FL_SYM(newSettings, "new_fluid_settings");
  FL_SYM(deleteSettings, "delete_fluid_settings");
  FL_SYM(setNum, "fluid_settings_setnum");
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
  FL_SYM(writeS16, "fluid_synth_write_s16");
  FL_SYM(newDriver, "new_fluid_audio_driver");
  FL_SYM(deleteDriver, "delete_fluid_audio_driver");
  FL_SYM(setLog, "fluid_set_log_function");
#undef FL_SYM
  if (ok)
    for (int level = 0; level <= 4; level++) vesk__fl.setLog(level, vesk__flQuiet, NULL);
  vesk__fl.ok = ok;
  return ok;
}

VLocal const char *vesk__synthFont(void) {
  const char *path = getenv("VESK_SOUNDFONT");
  return path && *path ? path : "/usr/share/sounds/sf2/default-GM.sf2";
}

VApi VSynth *vSynthNew(int audio) {
  if (!vesk__flLoad()) return NULL;
  const char *font = vesk__synthFont();
  FILE *f = fopen(font, "rb"); /* without a soundfont there is nothing to start */
  if (!f) return NULL;
  fclose(f);
  VSynth *s = calloc(1, sizeof *s);
  if (!s) return NULL;
  s->settings = vesk__fl.newSettings();
  if (s->settings) {
    vesk__fl.setNum(s->settings, "synth.sample-rate", VSynthRate);
    s->synth = vesk__fl.newSynth(s->settings);
  }
  if (s->synth && audio) {
    vMidiAlsaQuiet(); /* the synthesizer's ALSA driver would report a missing card */
    s->driver = vesk__fl.newDriver(s->settings, s->synth);
  }
  /* the soundfont last: without an audio output its loading would be wasted */
  if (!s->synth || (audio && !s->driver) || vesk__fl.sfLoad(s->synth, font, 1) < 0) {
    vSynthDelete(s);
    return NULL;
  }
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

VApi void vSynthAllOff(VSynth *s) {
  for (int ch = 0; ch < 16; ch++) {
    vesk__fl.cc(s->synth, ch, 123, 0); /* all notes off */
    vesk__fl.cc(s->synth, ch, 120, 0); /* all sound off */
  }
}

VApi void vSynthRender(VSynth *s, int frames, int16_t *lr) {
  vesk__fl.writeS16(s->synth, frames, lr, 0, 2, lr, 1, 2);
}

VApi void vSynthDelete(VSynth *s) {
  if (s->driver) vesk__fl.deleteDriver(s->driver);
  if (s->synth) vesk__fl.deleteSynth(s->synth);
  if (s->settings) vesk__fl.deleteSettings(s->settings);
  free(s);
}
