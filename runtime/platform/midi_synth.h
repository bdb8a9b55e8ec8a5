/* The software synthesizer (FluidSynth, loaded at run time) with a General
 * MIDI soundfont: VESK_SOUNDFONT, else Debian's default. Its own messages
 * are silenced. */
#ifndef VESK_PLATFORM_MIDI_SYNTH_H
#define VESK_PLATFORM_MIDI_SYNTH_H

#include <stdint.h>

#include "platform/midi.h"

enum { VSynthRate = 44100 };

typedef struct VSynth VSynth;

/* A synthesizer at VSynthRate frames per second with the soundfont loaded,
 * playing on the default audio output when `audio` is set; null when the
 * library, the soundfont or the asked-for audio output is missing. */
VApi VSynth *vSynthNew(int audio);

/* Hands one short message to the synthesizer. */
VApi void vSynthSend(VSynth *s, uint32_t msg);

/* Ends every note on every channel. */
VApi void vSynthAllOff(VSynth *s);

/* Renders frames of 16-bit stereo, interleaved left, right, into lr. */
VApi void vSynthRender(VSynth *s, int frames, int16_t *lr);

VApi void vSynthDelete(VSynth *s);

/* Sets alsa-lib's error handler to one that prints nothing. */
VApi void vMidiAlsaQuiet(void);

#endif
