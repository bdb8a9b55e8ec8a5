/* Choosing the MIDI backend, and the calls that the player makes. */
#include "platform/midi.h"

#include <stdlib.h>
#include <string.h>

#include "vesk.h"

static struct VPlatMidi *midiAuto(void) {
  struct VPlatMidi *m = vMidiAlsaOpen();
  return m ? m : vMidiSynthOpen();
}

static struct VPlatMidi *midiChosen(const char *v) {
  if (!v || !*v || strcmp(v, "auto") == 0) return midiAuto();
  if (strncmp(v, "smf:", 4) == 0) return vMidiSmfOpen(v + 4);
  if (strncmp(v, "wav:", 4) == 0) return vMidiWavOpen(v + 4);
  if (strcmp(v, "alsa") == 0) return vMidiAlsaOpen();
  if (strcmp(v, "fluidsynth") == 0) return vMidiSynthOpen();
  return NULL; /* "none", and names this build does not know */
}

struct VPlatMidi *vPlatMidiOpen(void) {
  struct VPlatMidi *m = midiChosen(getenv("VESK_MIDI"));
  return m ? m : vMidiNoneOpen();
}

void vPlatMidiSend(struct VPlatMidi *m, uint32_t msg) { m->ops->send(m, msg); }

void vPlatMidiSleep(struct VPlatMidi *m, int32_t ms) {
  m->ops->pass(m, ms);
  sleepSliced(ms);
}

void vPlatMidiFlush(struct VPlatMidi *m) { m->ops->flush(m); }
void vPlatMidiReset(struct VPlatMidi *m) { m->ops->reset(m); }
void vPlatMidiClose(struct VPlatMidi *m) { m->ops->close(m); }
