/* The alsa output: the ALSA sequencer, through libasound loaded at run
 * time, connected to the first port that is a synthesizer (a software
 * synthesizer's port or a sound card's). */
#include "platform/midi_synth.h"

#include <dlfcn.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

/* Plays MIDI messages live through the ALSA sequencer, with no link-time need for libasound.
   vesk__alsaLoad fills the function table vesk__al once per process, and the other functions call
   the library through it, so the load must have succeeded before them. vMidiAlsaOpen makes a
   client and a port, connects the port to what vesk__alsaFindSynth picks, and returns an AlsaOut
   that the operations get back by a cast. Messages leave unqueued at the moment they are sent, so
   pass, flush and drain have nothing to do, and the null wait leaves the pacing to the wall clock. */
typedef void AlsaSeq, AlsaClientInfo, AlsaPortInfo, AlsaCoder;
typedef void (*AlsaErrorFn)(const char *file, int line, const char *function, int err,
                            const char *fmt, ...);

/* A sequencer event: 28 bytes, fixed by the kernel's interface; the room
 * behind it is slack for the encoder. */
typedef union AlsaEvent {
  /* The order and sizes must stay as they are, since the library reads this memory directly: 4 + 8
     + 4 + 12 bytes make the 28, with no padding between them. */
  struct {
    unsigned char type, flags, tag, queue;
    uint32_t time[2];
    unsigned char srcClient, srcPort, dstClient, dstPort;
    unsigned char data[12];
  } ev;
  unsigned char room[64];
} AlsaEvent;

/* Values of ALSA's binary interface, written out because its headers are not included. The
   compiler cannot notice a wrong one. */
enum {
  AlsaOpenOutput = 1,
  AlsaCapWrite = 1 << 1,
  AlsaCapRead = 1 << 0,
  AlsaCapSubsRead = 1 << 5,
  AlsaCapSubsWrite = 1 << 6,
  AlsaTypeMidiGeneric = 1 << 1,
  AlsaTypeMidiGm = 1 << 2,
  AlsaTypeSynth = 1 << 10,
  AlsaTypeSynthesizer = 1 << 18,
  AlsaTypeApplication = 1 << 20,
  AlsaQueueDirect = 253,
  AlsaAddrSubscribers = 254,
  AlsaAddrUnknown = 253
};

/* The pointers may be used only when ok is 1, which means that every symbol was found. */
static struct {
  int tried, ok;
  int (*setErrorHandler)(AlsaErrorFn);
  int (*open)(AlsaSeq **, const char *, int, int);
  int (*close)(AlsaSeq *);
  int (*setName)(AlsaSeq *, const char *);
  int (*clientId)(AlsaSeq *);
  int (*createPort)(AlsaSeq *, const char *, unsigned, unsigned);
  int (*connectTo)(AlsaSeq *, int, int, int);
  int (*clientInfoNew)(AlsaClientInfo **);
  void (*clientInfoFree)(AlsaClientInfo *);
  void (*clientInfoSetClient)(AlsaClientInfo *, int);
  int (*clientInfoClient)(const AlsaClientInfo *);
  int (*nextClient)(AlsaSeq *, AlsaClientInfo *);
  int (*portInfoNew)(AlsaPortInfo **);
  void (*portInfoFree)(AlsaPortInfo *);
  void (*portInfoSetClient)(AlsaPortInfo *, int);
  void (*portInfoSetPort)(AlsaPortInfo *, int);
  int (*portInfoPort)(const AlsaPortInfo *);
  unsigned (*portInfoCaps)(const AlsaPortInfo *);
  unsigned (*portInfoType)(const AlsaPortInfo *);
  int (*nextPort)(AlsaSeq *, AlsaPortInfo *);
  int (*coderNew)(size_t, AlsaCoder **);
  void (*coderFree)(AlsaCoder *);
  void (*coderReset)(AlsaCoder *);
  long (*encode)(AlsaCoder *, const unsigned char *, long, AlsaEvent *);
  int (*output)(AlsaSeq *, AlsaEvent *);
} vesk__al;

/* Takes the place of the library's own handler, which prints on standard error, so that probing
   for a sequencer stays quiet. */
VLocal void vesk__alsaSilent(const char *file, int line, const char *function, int err,
                             const char *fmt, ...) {
  (void)file, (void)line, (void)function, (void)err, (void)fmt;
}

/* Stores through a void ** because ISO C has no conversion from an object pointer to a function
   pointer. After the first missing symbol ok stays 0 and the rest are not looked up. */
#define AL_SYM(field, name) ok = ok && (*(void **)&vesk__al.field = dlsym(lib, name)) != NULL

VLocal int vesk__alsaLoad(void) {
  if (vesk__al.tried) return vesk__al.ok;
  /* Set before the attempt, so that a failure is remembered too and not tried again. */
  vesk__al.tried = 1;
  void *lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 0;
  int ok = 1;
  AL_SYM(setErrorHandler, "snd_lib_error_set_handler");
  AL_SYM(open, "snd_seq_open");
  AL_SYM(close, "snd_seq_close");
  AL_SYM(setName, "snd_seq_set_client_name");
  AL_SYM(clientId, "snd_seq_client_id");
  AL_SYM(createPort, "snd_seq_create_simple_port");
  AL_SYM(connectTo, "snd_seq_connect_to");
  AL_SYM(clientInfoNew, "snd_seq_client_info_malloc");
  AL_SYM(clientInfoFree, "snd_seq_client_info_free");
  AL_SYM(clientInfoSetClient, "snd_seq_client_info_set_client");
  AL_SYM(clientInfoClient, "snd_seq_client_info_get_client");
  AL_SYM(nextClient, "snd_seq_query_next_client");
  AL_SYM(portInfoNew, "snd_seq_port_info_malloc");
  AL_SYM(portInfoFree, "snd_seq_port_info_free");
  AL_SYM(portInfoSetClient, "snd_seq_port_info_set_client");
  AL_SYM(portInfoSetPort, "snd_seq_port_info_set_port");
  AL_SYM(portInfoPort, "snd_seq_port_info_get_port");
  AL_SYM(portInfoCaps, "snd_seq_port_info_get_capability");
  AL_SYM(portInfoType, "snd_seq_port_info_get_type");
  AL_SYM(nextPort, "snd_seq_query_next_port");
  AL_SYM(coderNew, "snd_midi_event_new");
  AL_SYM(coderFree, "snd_midi_event_free");
  AL_SYM(coderReset, "snd_midi_event_reset_encode");
  AL_SYM(encode, "snd_midi_event_encode");
  AL_SYM(output, "snd_seq_event_output_direct");
#undef AL_SYM
  if (ok) vesk__al.setErrorHandler(vesk__alsaSilent);
  vesk__al.ok = ok;
  return ok;
}

/* Loading installs the silent handler, and that is the effect wanted here. The result does not
   matter: without the library there is nothing to quiet. */
VApi void vMidiAlsaQuiet(void) {
  vesk__alsaLoad();
}

typedef struct AlsaOut {
  /* Must stay first: the operations cast the struct VPlatMidi pointer back to AlsaOut. */
  struct VPlatMidi base;
  AlsaSeq *seq;
  AlsaCoder *coder;
  int port;
} AlsaOut;

/* The first writable synthesizer port of another client, as client << 8 |
 * port; -1 when there is none. */
VLocal int vesk__alsaFindSynth(AlsaSeq *seq) {
  AlsaClientInfo *ci = NULL;
  AlsaPortInfo *pi = NULL;
  int found = -1, self = vesk__al.clientId(seq);
  /* A port must have both of these abilities, but any one of the synthesizer types below is
     enough. */
  unsigned wants = AlsaCapWrite | AlsaCapSubsWrite;
  unsigned synth = AlsaTypeSynthesizer | AlsaTypeSynth | AlsaTypeMidiGm;
  if (vesk__al.clientInfoNew(&ci) == 0 && vesk__al.portInfoNew(&pi) == 0) {
    /* The query gives the next client above the one set, so -1 starts before client 0; the ports
       below start the same way for each client. */
    vesk__al.clientInfoSetClient(ci, -1);
    while (found < 0 && vesk__al.nextClient(seq, ci) >= 0) {
      int client = vesk__al.clientInfoClient(ci);
      if (client == self) continue;
      vesk__al.portInfoSetClient(pi, client);
      vesk__al.portInfoSetPort(pi, -1);
      while (found < 0 && vesk__al.nextPort(seq, pi) >= 0)
        if ((vesk__al.portInfoCaps(pi) & wants) == wants && (vesk__al.portInfoType(pi) & synth))
          found = client << 8 | vesk__al.portInfoPort(pi);
    }
  }
  /* Either may still be null when its allocation failed or was not reached. */
  if (pi) vesk__al.portInfoFree(pi);
  if (ci) vesk__al.clientInfoFree(ci);
  return found;
}

VLocal void vesk__alsaSend(struct VPlatMidi *m, uint32_t msg) {
  AlsaOut *o = (AlsaOut *)m;
  /* The data bytes are cut to 7 bits, so they cannot pass for status bytes. 0x643C90 becomes 90 3C
     64: note-on, channel 0, key 60, velocity 100. */
  unsigned char b[3] = {msg & 0xFF, (msg >> 8) & 0x7F, (msg >> 16) & 0x7F};
  AlsaEvent e;
  memset(&e, 0, sizeof e);
  /* Forgets the message before, so that each one is encoded on its own. */
  vesk__al.coderReset(o->coder);
  /* Nothing is sent when the encoder fails or when the type is still the 0 from the memset. */
  if (vesk__al.encode(o->coder, b, vMidiMsgLen(msg), &e) <= 0 || e.ev.type == 0) return;
  /* Delivered at once instead of through a timed queue, to whatever is connected to our port; the
     synthesizer's address is therefore not kept in AlsaOut. */
  e.ev.queue = AlsaQueueDirect;
  e.ev.srcPort = (unsigned char)o->port;
  e.ev.dstClient = AlsaAddrSubscribers;
  e.ev.dstPort = AlsaAddrUnknown;
  vesk__al.output(o->seq, &e);
}

VLocal void vesk__alsaPass(struct VPlatMidi *m, int32_t ms) {
  (void)m;
  (void)ms;
}
VLocal void vesk__alsaFlush(struct VPlatMidi *m) {
  (void)m;
}
/* The synthesizer on the other end rings out on its own. */
VLocal void vesk__alsaDrain(struct VPlatMidi *m) {
  (void)m;
}

VLocal void vesk__alsaAllNotesOff(struct VPlatMidi *m) {
  /* Controller 123 is all-notes-off, with the value 0: for channel 2 the message is 0x7BB2, sent
     as B2 7B 00. */
  for (uint32_t ch = 0; ch < 16; ch++) vesk__alsaSend(m, 0xB0 | ch | 123 << 8);
}

VLocal void vesk__alsaClose(struct VPlatMidi *m) {
  AlsaOut *o = (AlsaOut *)m;
  vesk__al.coderFree(o->coder);
  /* Closing the client also removes its port and the connection, so they need no calls of their
     own. */
  vesk__al.close(o->seq);
  free(o);
}

VApi struct VPlatMidi *vMidiAlsaOpen(const char **why) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps alsaOps = {vesk__alsaSend,
                                       vesk__alsaPass,
                                       vesk__alsaFlush,
                                       vesk__alsaAllNotesOff,
                                       vesk__alsaDrain,
                                       vesk__alsaClose,
                                       NULL};
  /* *why is set ahead of each step, so a return from that step leaves the fitting reason. After
     success it still holds the last text, which then means nothing. */
  AlsaSeq *seq = NULL;
  *why = "libasound.so.2 is not installed";
  if (!vesk__alsaLoad()) return NULL;
  *why = "there is no ALSA sequencer";
  if (vesk__al.open(&seq, "default", AlsaOpenOutput, 0) < 0) return NULL;
  vesk__al.setName(seq, "vesk");
  /* The port is readable and open to subscription because the synthesizer receives from it as a
     subscriber. */
  int port = vesk__al.createPort(seq, "music", AlsaCapRead | AlsaCapSubsRead,
                                 AlsaTypeMidiGeneric | AlsaTypeApplication);
  int dest = port < 0 ? -1 : vesk__alsaFindSynth(seq);
  *why = "the ALSA sequencer has no synthesizer port";
  AlsaOut *o = dest < 0 ? NULL : malloc(sizeof *o);
  AlsaCoder *coder = NULL;
  /* o is null when the port failed, no synthesizer was found or memory ran out, so one test covers
     them all. dest is split again here: 32769 is client 128, port 1. */
  if (!o || vesk__al.connectTo(seq, port, dest >> 8, dest & 0xFF) < 0 ||
      vesk__al.coderNew(16, &coder) < 0) {
    /* The coder is made last, so on this path there is none to free. */
    free(o);
    vesk__al.close(seq);
    return NULL;
  }
  *o = (AlsaOut){.base = {.ops = &alsaOps}, .seq = seq, .coder = coder, .port = port};
  return &o->base;
}
