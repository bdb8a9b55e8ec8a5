/* Choosing the MIDI backend, and the calls that the player makes. */
#include "platform/midi.h"

#include <stdlib.h>
#include <string.h>

#include "platform/clock.h"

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

void vPlatMidiSend(struct VPlatMidi *m, uint32_t msg) {
  unsigned status = msg & 0xF0, key = (msg >> 8) & 0x7F;
  uint8_t *n = &m->sounding[msg & 0x0F][key];
  if (status == 0x90 && (msg >> 16 & 0x7F)) {
    if (*n < UINT8_MAX) ++*n;
  } else if ((status == 0x80 || status == 0x90) && *n) {
    --*n; /* velocity 0 is a note-off too */
  }
  m->ops->send(m, msg);
}

void vPlatMidiAllNotesOff(struct VPlatMidi *m) {
  for (uint32_t ch = 0; ch < 16; ch++)
    for (uint32_t key = 0; key < 128; key++)
      for (; m->sounding[ch][key]; m->sounding[ch][key]--)
        m->ops->send(m, 0x80 | ch | key << 8 | 64u << 16);
  m->ops->allNotesOff(m);
}

void vPlatMidiSleep(struct VPlatMidi *m, int32_t ms) {
  m->ops->pass(m, ms);
  vPlatSleep(ms);
}

void vPlatMidiFlush(struct VPlatMidi *m) { m->ops->flush(m); }
void vPlatMidiClose(struct VPlatMidi *m) { m->ops->close(m); }
