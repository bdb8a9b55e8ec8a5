// Music built-ins: a player is a value-slot handle. Only the player opened
// last is open; the storage of the others has been released, so a handle is
// checked against the open one before its address is used.
#include "runtime/vesk.h"
#include "vm/calls.h"
#include "vm/objects.h"
#include "vm/vmerror.h"

namespace {
int32_t openHandle;  // the handle of curPlay, 0 when none is open

// The open player that a value refers to, or null after vmFail.
VPlay* openPlayer(int32_t value) {
  VPlay* p = objPlayer(value);
  if (!p) {
    vmFail("not a player: %s %d", objKindName(value), value);
    return nullptr;
  }
  if (value != openHandle || p != curPlay) {
    vmFail("player %d was closed by a later vOpenPlay16", value);
    return nullptr;
  }
  return p;
}
}  // namespace

CALL_HANDLER(OpenPlay16) {
  int32_t capacity = callArg(ins, V, 1);
  openHandle = 0;
  VPlay* p = vOpenPlay16(capacity);
  if (!p) return vmFail("cannot open a player of %d events per track", capacity);
  int32_t h = objNewPlayer(p);
  if (!h) return vmFail("out of memory for a player");
  openHandle = h;
  V[ins[1]] = h;
  return 0;
}

CALL_HANDLER(PlayMml) {
  VPlay* p = openPlayer(callArg(ins, V, 1));
  if (!p) return 1;
  int32_t track = callArg(ins, V, 2), mmlValue = callArg(ins, V, 3);
  if (track < 0 || track >= p->trackCount)
    return vmFail("track %d outside 0 to %d", track, p->trackCount - 1);
  const char* mml = objText(mmlValue);
  if (!mml) return vmFail("not a text: %s %d", objKindName(mmlValue), mmlValue);
  if (VPlay_mml(p, track, mml) != 0)
    return vmFail("tone string does not fit track %d (%d events)", track, p->capacity);
  return 0;
}

CALL_HANDLER(PlayRun) {
  VPlay* p = openPlayer(callArg(ins, V, 1));
  if (!p) return 1;
  VPlay_run(p);
  return 0;
}
