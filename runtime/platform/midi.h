/* MIDI output of the platform layer, for the tone-string player.
 *
 * vPlatMidiOpen picks a backend from VESK_MIDI: "alsa" (the ALSA sequencer,
 * connected to a synthesizer port), "fluidsynth" (an in-process software
 * synthesizer, playing live on the first audio driver that starts:
 * PulseAudio, PipeWire, ALSA, JACK, or the one VESK_AUDIO names),
 * "smf:PATH" (a Standard MIDI File), "wav:PATH" (the software synthesizer
 * rendered into a WAV file), "none", or "auto" (the default: alsa when a
 * synthesizer port exists, else fluidsynth when it can play, else none). An
 * output that cannot start falls back to none: the player keeps its timing,
 * silently, and one line on standard error says why (once per process; for
 * auto only when nothing at all can play). The audio libraries are loaded
 * at run time.
 *
 * The file backends see time only through vPlatMidiPass, so a file holds
 * the player's planned timeline and is the same on every run.
 */
#ifndef VESK_PLATFORM_MIDI_H
#define VESK_PLATFORM_MIDI_H

#include <stdint.h>
#include <stdio.h>

#include "vesk.h"

#ifdef __cplusplus
extern "C" {
#endif

struct VPlatMidi;

/* A backend's operations; each backend's state starts with struct VPlatMidi. */
typedef struct VPlatMidiOps {
  void (*send)(struct VPlatMidi *m, uint32_t msg);
  void (*pass)(struct VPlatMidi *m, int32_t ms); /* planned time moves on */
  void (*flush)(struct VPlatMidi *m);
  /* After the note-offs of vPlatMidiAllNotesOff: whatever the backend can
   * do besides, such as all-notes-off on every channel of a device. */
  void (*allNotesOff)(struct VPlatMidi *m);
  void (*drain)(struct VPlatMidi *m);
  void (*close)(struct VPlatMidi *m);
  /* Waits until the output is ready for planned time to move on by ms, or
   * until early() says to stop; returns how far it may move (0 to ms).
   * Null: the wall clock (vPlatMidiWait). */
  int32_t (*wait)(struct VPlatMidi *m, int32_t ms, int (*early)(void));
} VPlatMidiOps;

struct VPlatMidi {
  const VPlatMidiOps *ops;
  /* Note-ons sent without their note-off yet, per channel and key, kept by
   * vPlatMidiSend for vPlatMidiAllNotesOff. */
  uint8_t sounding[16][128];
};

/* Opens the output chosen by VESK_MIDI. Never null: the fallback is the
 * silent backend. */
VApi struct VPlatMidi *vPlatMidiOpen(void);

/* Sends one short message at once: status in the low byte, then the data
 * bytes. Status bytes 0xC0 to 0xDF carry one data byte, the others two. */
VApi void vPlatMidiSend(struct VPlatMidi *m, uint32_t msg);

/* Waits until the planned clock may move on by ms, or until early() (called
 * every few milliseconds) says to stop, and returns how far it may move:
 * ms, or the part of it that has passed when it stopped early. The wall
 * clock paces it, or the audio stream of a live output, so that music does
 * not run ahead of a stream that starts late. Does not move the clock:
 * vPlatMidiPass does. */
VApi int32_t vPlatMidiWait(struct VPlatMidi *m, int32_t ms, int (*early)(void));

/* Moves the backend's planned clock on by ms, at once. */
VApi void vPlatMidiPass(struct VPlatMidi *m, int32_t ms);

/* Delivers what has been sent so far: a file backend leaves a complete
 * file behind, so the process may end at any time after this. */
VApi void vPlatMidiFlush(struct VPlatMidi *m);

/* Releases every sounding note on every channel of this output, at once:
 * each note-on that has had no note-off gets one (so a file output holds
 * the note-offs too), then the backend sends all-notes-off on the 16
 * channels (a synthesizer on the sequencer, the software synthesizer). Notes
 * that were released before ring out their release as usual. Safe at any
 * moment and any number of times; the output stays open.
 *
 * Called wherever music stops before its note-offs came: a player that is
 * closed, a run that stops early (an error, an interrupt), the process end. */
VApi void vPlatMidiAllNotesOff(struct VPlatMidi *m);

/* Waits until the notes released last have rung out of a live output (at
 * most about a second), so that the process can end without cutting them
 * off; returns at once for the other outputs. */
VApi void vPlatMidiDrain(struct VPlatMidi *m);

/* Releases the output; m must not be used afterwards. */
VApi void vPlatMidiClose(struct VPlatMidi *m);

/* For the file outputs: path created (or emptied) with fopen's mode, and
 * *copy a copy of its name to free; null, with a line on standard error
 * (once per process), when it cannot be written. */
VApi FILE *vMidiFileCreate(const char *path, const char *mode, char **copy);

/* The backends' openers, for vPlatMidiOpen; each returns null when its
 * output cannot start. The file outputs say why on standard error; the
 * others leave that to vPlatMidiOpen (alsa says why in *why, the
 * software synthesizer's opener is in midi_synth.h). */
VApi struct VPlatMidi *vMidiNoneOpen(void);
VApi struct VPlatMidi *vMidiSmfOpen(const char *path);
VApi struct VPlatMidi *vMidiWavOpen(const char *path);
VApi struct VPlatMidi *vMidiAlsaOpen(const char **why);
#if defined(VGraph_Web)
VApi struct VPlatMidi *vMidiWebOpen(void);
#endif

/* Channel messages: 0xC0 to 0xDF carry one data byte. */
static inline int vMidiMsgLen(uint32_t msg) {
  unsigned status = msg & 0xF0;
  return status == 0xC0 || status == 0xD0 ? 2 : 3;
}

#ifdef __cplusplus
}
#endif

#endif
