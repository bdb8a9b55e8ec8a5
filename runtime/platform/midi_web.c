/* The web output: every message goes to the page with its time on the
 * player's planned timeline, and the page plays it then, on its
 * synthesizer or on a Web MIDI output. Like smf:PATH, one timeline holds
 * every player of the process, so the page's record of a run matches the
 * native MIDI file of the same program. */
#if defined(VGraph_Web)
#include "platform/midi.h"
#include "platform/web.h"

typedef struct WebOut {
  struct VPlatMidi base;
  int64_t now; /* planned ms */
} WebOut;

static WebOut vesk__webOut;

VLocal void vesk__webSend(struct VPlatMidi *m, uint32_t msg) {
  vWebMidiSend(msg, (double)((WebOut *)m)->now);
}

VLocal void vesk__webPass(struct VPlatMidi *m, int32_t ms) {
  if (ms > 0) ((WebOut *)m)->now += ms;
}

VLocal void vesk__webNothing(struct VPlatMidi *m) {
  (void)m; /* the page plays and rings out on its own */
}

VLocal void vesk__webAllNotesOff(struct VPlatMidi *m) {
  vWebMidiReset((double)((WebOut *)m)->now);
}

/* Null without a page: node's build plays nothing, as a machine without a
 * sound card does. */
VApi struct VPlatMidi *vMidiWebOpen(void) {
  static const VPlatMidiOps webOps = {
      vesk__webSend,    vesk__webPass, vesk__webNothing, vesk__webAllNotesOff, vesk__webNothing,
      vesk__webNothing, NULL};
  if (!vWebHasPage()) return NULL;
  vesk__webOut.base.ops = &webOps;
  return &vesk__webOut.base;
}

#endif
