// Music built-ins. A player value is a handle of the object table. Only the
// player opened last is open: the storage of the others has been released,
// so a handle is checked against the open one before its address is used.
#include "runtime/vesk.h"
#include "vm/calls.h"
#include "vm/objects.h"
#include "vm/vmerror.h"

namespace {

int32_t openHandle;  // curPlay's handle; 0 when no player is open

// The open player that argument 1 refers to, or null after vmFail().
VPlay* playerArg(const int32_t* ins, const int32_t* V, const char* name) {
  int32_t h = callArg(ins, V, 1);
  VPlay* p = objPlayer(h);
  if (!p) {
    vmFail("%s of something that is no player: %s %d", name, objKindName(h), h);
    return nullptr;
  }
  if (h != openHandle || p != curPlay) {
    vmFail("%s of a player that a later vOpenPlay16 closed", name);
    return nullptr;
  }
  return p;
}

}  // namespace

CALL_HANDLER(OpenPlay16) {
  int32_t capacity = callArg(ins, V, 1);
  if (capacity < 0) return vmFail("vOpenPlay16 capacity %d is negative", capacity);
  openHandle = 0;
  VPlay* p = vOpenPlay16(capacity);
  if (!p) return vmFail("vOpenPlay16: no memory for 16 tracks of %d events", capacity);
  int32_t h = objNewPlayer(p);
  if (!h) return vmFail("vOpenPlay16: no memory for the player's handle");
  openHandle = h;
  V[ins[1]] = h;
  return 0;
}

CALL_HANDLER(PlayMml) {
  VPlay* p = playerArg(ins, V, "VPlay_mml");
  if (!p) return 1;
  int32_t track = callArg(ins, V, 2), t = callArg(ins, V, 3);
  if (track < 0 || track >= p->trackCount)
    return vmFail("VPlay_mml track %d is outside 0 to %d", track, p->trackCount - 1);
  const char* mml = objText(t);
  if (!mml) return vmFail("VPlay_mml tone string is no text: %s %d", objKindName(t), t);
  if (VPlay_mml(p, track, mml) != 0)
    return vmFail("VPlay_mml: the tone string does not fit track %d of %d events", track,
                  p->capacity);
  return 0;
}

CALL_HANDLER(PlayRun) {
  VPlay* p = playerArg(ins, V, "VPlay_run");
  if (!p) return 1;
  VPlay_run(p);
  return vmInterruptedCall();
}

CALL_HANDLER(PlayStart) {
  VPlay* p = playerArg(ins, V, "VPlay_start");
  if (!p) return 1;
  VPlay_start(p);
  return 0;
}

CALL_HANDLER(PlayIsPlaying) {
  VPlay* p = playerArg(ins, V, "VPlay_isPlaying");
  if (!p) return 1;
  V[ins[1]] = VPlay_isPlaying(p);
  return 0;
}

CALL_HANDLER(PlayStop) {
  VPlay* p = playerArg(ins, V, "VPlay_stop");
  if (!p) return 1;
  VPlay_stop(p);
  return 0;
}

CALL_HANDLER(PlayNow) {
  VPlay* p = playerArg(ins, V, "VPlay_now");
  if (!p) return 1;
  int32_t track = callArg(ins, V, 2), t = callArg(ins, V, 3);
  if (track < 0 || track >= p->trackCount)
    return vmFail("VPlay_now track %d is outside 0 to %d", track, p->trackCount - 1);
  const char* mml = objText(t);
  if (!mml) return vmFail("VPlay_now tone string is no text: %s %d", objKindName(t), t);
  if (VPlay_now(p, track, mml) != 0)
    return vmFail("VPlay_now: the tone string does not fit %d events", p->capacity);
  return 0;
}
