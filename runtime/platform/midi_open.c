/* Choosing the MIDI backend, and the calls that the player makes. */
#include "platform/midi.h"

#include <stdlib.h>
#include <string.h>

#include "platform/clock.h"

#if defined(VGraph_Web)
/* In a browser the page plays the music; smf:PATH works under node. */
VLocal struct VPlatMidi *vesk__midiChosen(const char *v) {
  if (!v || !*v || strcmp(v, "auto") == 0 || strcmp(v, "web") == 0) return vMidiWebOpen();
  if (strncmp(v, "smf:", 4) == 0) return vMidiSmfOpen(v + 4);
  return NULL; /* "none", and names this build does not know */
}
#else
VLocal struct VPlatMidi *vesk__midiAuto(void) {
  struct VPlatMidi *m = vMidiAlsaOpen();
  return m ? m : vMidiSynthOpen();
}

VLocal struct VPlatMidi *vesk__midiChosen(const char *v) {
  if (!v || !*v || strcmp(v, "auto") == 0) return vesk__midiAuto();
  if (strncmp(v, "smf:", 4) == 0) return vMidiSmfOpen(v + 4);
  if (strncmp(v, "wav:", 4) == 0) return vMidiWavOpen(v + 4);
  if (strcmp(v, "alsa") == 0) return vMidiAlsaOpen();
  if (strcmp(v, "fluidsynth") == 0) return vMidiSynthOpen();
  return NULL; /* "none", and names this build does not know */
}
#endif

VApi struct VPlatMidi *vPlatMidiOpen(void) {
  struct VPlatMidi *m = vesk__midiChosen(getenv("VESK_MIDI"));
  return m ? m : vMidiNoneOpen();
}

VApi void vPlatMidiSend(struct VPlatMidi *m, uint32_t msg) {
  m->ops->send(m, msg);
}

VApi void vPlatMidiSleep(struct VPlatMidi *m, int32_t ms) {
  m->ops->pass(m, ms);
  vPlatSleep(ms);
}

VApi void vPlatMidiFlush(struct VPlatMidi *m) {
  m->ops->flush(m);
}
VApi void vPlatMidiReset(struct VPlatMidi *m) {
  m->ops->reset(m);
}
VApi void vPlatMidiClose(struct VPlatMidi *m) {
  m->ops->close(m);
}
