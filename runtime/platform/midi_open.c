/* Choosing the MIDI backend, and the calls that the player makes. */
#include "platform/midi.h"

#include <stdlib.h>
#include <string.h>

#include "platform/clock.h"
#if !defined(VGraph_Web)
#include "platform/midi_synth.h"
#endif

#if defined(VGraph_Web)
/* In a browser the page plays the music; smf:PATH works under node. */
VLocal struct VPlatMidi *vesk__midiChosen(const char *v) {
  /* A NULL from here, after a failed open or for none, becomes the silent output in vPlatMidiOpen. */
  if (!v || !*v || strcmp(v, "auto") == 0 || strcmp(v, "web") == 0) return vMidiWebOpen();
  if (strncmp(v, "smf:", 4) == 0) return vMidiSmfOpen(v + 4);
  static int warned;
  if (strcmp(v, "none") != 0 && !warned++)
    vWarn("unknown VESK_MIDI value \"%s\" (auto, web, smf:PATH, none); music plays silently", v);
  return NULL;
}
#else
/* Why the software synthesizer did not start, for "no sound output". */
VLocal const char *vesk__midiSynthWhy(VSynthFault fault, char *buf, size_t size) {
  if (fault == VSynthNoLibrary) {
    snprintf(buf, size, "%s is not installed", VSynthLibrary);
  } else {
    snprintf(buf, size, "no audio driver started (tried %s)", vSynthDrivers());
  }
  return buf;
}

/* One line per process for all the players that find no output. A
 * soundfont of no use has had its own line. */
VLocal void vesk__midiNoOutput(const char *alsaWhy, VSynthFault fault) {
  static int warned;
  char synthWhy[128] = "";
  /* The font test comes first so that a bad soundfont does not use up the one warning. */
  if (fault == VSynthNoFont || warned++) return;
  /* VSynthFine means that the synthesizer was not tried: synthWhy stays empty and only the ALSA
     reason is printed. */
  if (fault != VSynthFine) vesk__midiSynthWhy(fault, synthWhy, sizeof synthWhy);
  vWarn("no sound output: %s%s%s; music plays silently", alsaWhy ? alsaWhy : "",
        alsaWhy && *synthWhy ? ", and " : "", synthWhy);
}

VLocal struct VPlatMidi *vesk__midiAuto(void) {
  const char *why;
  VSynthFault fault;
  struct VPlatMidi *m = vMidiAlsaOpen(&why);
  /* fault is read only after vMidiSynthOpen has run and set it. */
  if (!m && !(m = vMidiSynthOpen(&fault))) vesk__midiNoOutput(why, fault);
  return m;
}

VLocal struct VPlatMidi *vesk__midiChosen(const char *v) {
  const char *why;
  VSynthFault fault;
  struct VPlatMidi *m = NULL;
  if (!v || !*v || strcmp(v, "auto") == 0) return vesk__midiAuto();
  if (strncmp(v, "smf:", 4) == 0) return vMidiSmfOpen(v + 4);
  if (strncmp(v, "wav:", 4) == 0) return vMidiWavOpen(v + 4);
  if (strcmp(v, "none") == 0) return NULL;
  if (strcmp(v, "alsa") == 0) {
    if (!(m = vMidiAlsaOpen(&why))) vesk__midiNoOutput(why, VSynthFine);
  } else if (strcmp(v, "fluidsynth") == 0) {
    if (!(m = vMidiSynthOpen(&fault))) vesk__midiNoOutput(NULL, fault);
  } else {
    static int warned;
    if (!warned++)
      vWarn(
          "unknown VESK_MIDI value \"%s\" (auto, alsa, fluidsynth, smf:PATH, wav:PATH, "
          "none); music plays silently",
          v);
  }
  return m;
}
#endif

/* Does not return NULL, so the player can use the result unchecked. */
VApi struct VPlatMidi *vPlatMidiOpen(void) {
  struct VPlatMidi *m = vesk__midiChosen(getenv("VESK_MIDI"));
  return m ? m : vMidiNoneOpen();
}

/* Counts the sounding notes per channel and key for vPlatMidiAllNotesOff. For example 0x643C90 is
   a note-on of key 60 on channel 0 with velocity 100 and raises sounding[0][60]. */
VApi void vPlatMidiSend(struct VPlatMidi *m, uint32_t msg) {
  unsigned status = msg & 0xF0, key = (msg >> 8) & 0x7F;
  uint8_t *n = &m->sounding[msg & 0x0F][key];
  if (status == 0x90 && (msg >> 16 & 0x7F)) {
    /* Stops at 255: wrapping to 0 would make the key look silent. */
    if (*n < UINT8_MAX) ++*n;
  } else if ((status == 0x80 || status == 0x90) && *n) {
    --*n; /* velocity 0 is a note-off too */
  }
  m->ops->send(m, msg);
}

/* Sends one note-off per counted note-on, straight through ops->send: vPlatMidiSend would lower
   the count as well, and the loop's own decrement would then wrap 0 to 255. */
VApi void vPlatMidiAllNotesOff(struct VPlatMidi *m) {
  for (uint32_t ch = 0; ch < 16; ch++)
    for (uint32_t key = 0; key < 128; key++)
      for (; m->sounding[ch][key]; m->sounding[ch][key]--)
        m->ops->send(m, 0x80 | ch | key << 8 | 64u << 16);
  m->ops->allNotesOff(m);
}

enum { MidiWaitSliceMs = 2 };

/* Returns ms after a full wait, or the shorter time passed when early() ends it. */
VApi int32_t vPlatMidiWait(struct VPlatMidi *m, int32_t ms, int (*early)(void)) {
  if (m->ops->wait) return m->ops->wait(m, ms, early);
  int32_t start = vPlatClockMs();
  for (;;) {
    int32_t passed = vPlatClockMs() - start;
    /* Tested before early(), so a wait of 0 or less returns at once. */
    if (passed >= ms) return ms;
    if (early()) return passed;
    /* Short slices keep early() responsive; the last is trimmed, so 5 ms sleeps as 2, 2 and 1. */
    vPlatSleep(ms - passed < MidiWaitSliceMs ? ms - passed : MidiWaitSliceMs);
  }
}

VApi void vPlatMidiPass(struct VPlatMidi *m, int32_t ms) {
  m->ops->pass(m, ms);
}

VApi void vPlatMidiFlush(struct VPlatMidi *m) {
  m->ops->flush(m);
}
/* Belongs before vPlatMidiClose, which on the fluidsynth output deletes the synthesizer with
   whatever is still queued. */
VApi void vPlatMidiDrain(struct VPlatMidi *m) {
  m->ops->drain(m);
}
/* m is invalid afterwards: the fluidsynth output frees it. */
VApi void vPlatMidiClose(struct VPlatMidi *m) {
  m->ops->close(m);
}
