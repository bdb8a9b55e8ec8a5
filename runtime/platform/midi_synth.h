/* The software synthesizer (FluidSynth, loaded at run time) with a General
 * MIDI soundfont: VESK_SOUNDFONT, else Debian's default. The library's own
 * messages, and those of the libraries behind it, are kept off the console. */
#ifndef VESK_PLATFORM_MIDI_SYNTH_H
#define VESK_PLATFORM_MIDI_SYNTH_H

#include <stdint.h>

#include "platform/midi.h"

enum { VSynthRate = 44100 };

typedef struct VSynth VSynth;

/* Why vSynthNew gave no synthesizer. */
typedef enum VSynthFault {
  VSynthFine,
  VSynthNoLibrary, /* libfluidsynth is not installed */
  VSynthNoFont,    /* the soundfont is missing or is none; already reported */
  VSynthNoAudio    /* no audio driver started */
} VSynthFault;

/* A synthesizer at VSynthRate frames per second with the soundfont loaded,
 * playing live when `audio` is set: on the audio driver VESK_AUDIO names,
 * else on the first of vSynthDrivers that starts. Null when the library,
 * the soundfont or every audio driver is missing, with *fault saying which.
 * A soundfont that cannot be read or is no soundfont gets its line on
 * standard error here (once per process); the other faults are the
 * caller's to report. */
VApi VSynth *vSynthNew(int audio, VSynthFault *fault);

/* The audio drivers tried, as "pulseaudio, pipewire, alsa, jack", or the
 * one that VESK_AUDIO names. */
VApi const char *vSynthDrivers(void);

/* The file name of the library, for messages. */
#define VSynthLibrary "libfluidsynth.so.3"

/* The fluidsynth output: the synthesizer playing live; null, with *fault,
 * when it cannot start. */
VApi struct VPlatMidi *vMidiSynthOpen(VSynthFault *fault);

/* Hands one short message to the synthesizer. */
VApi void vSynthSend(VSynth *s, uint32_t msg);

/* Hands msg to the live driver's thread for the given frame of its stream
 * (or the next frame it renders, if that one has passed); returns the frame
 * it was queued for. */
VApi int64_t vSynthSendAt(VSynth *s, int64_t frame, uint32_t msg);

/* Frames the live driver has rendered so far; *queued (when not null) gets
 * the number of messages still waiting for their frame. */
VApi int64_t vSynthRendered(VSynth *s, int *queued);

/* The live driver's stream position without its bursts: the frame where
 * its last call began, moved on by the time since then (at most to the
 * frames rendered). A driver renders a period at once, so this tracks the
 * sound that is heard more closely than the frames rendered do. */
VApi int64_t vSynthPlayhead(VSynth *s);

/* All-notes-off on every channel: the notes go into their release. */
VApi void vSynthAllNotesOff(VSynth *s);

/* Renders frames of 16-bit stereo, interleaved left, right, into lr. */
VApi void vSynthRender(VSynth *s, int frames, int16_t *lr);

/* Voices still sounding (notes in their release included). */
VApi int vSynthVoices(VSynth *s);

/* Milliseconds of sound that the live audio driver holds in its buffers. */
VApi int vSynthBufferedMs(void);

VApi void vSynthDelete(VSynth *s);

/* Sets alsa-lib's error handler to one that prints nothing. */
VApi void vMidiAlsaQuiet(void);

#endif
