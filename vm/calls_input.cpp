// Keys, the mouse and text in windows. The input calls refuse a window that
// the program has seen closed (listeningArg in vm/window_call.h).
#include "runtime/vesk.h"
#include "vm/calls.h"
#include "vm/objects.h"
#include "vm/vmerror.h"
#include "vm/window_call.h"

CALL_HANDLER(Inkey) {
  return windowCall<vInkey, listeningArg>(ins, V, "vInkey");
}

CALL_HANDLER(KeyDown) {
  return windowCall<vKeyDown, listeningArg>(ins, V, "vKeyDown");
}

CALL_HANDLER(MouseX) {
  return windowCall<vMouseX, listeningArg>(ins, V, "vMouseX");
}

CALL_HANDLER(MouseY) {
  return windowCall<vMouseY, listeningArg>(ins, V, "vMouseY");
}

CALL_HANDLER(MouseBtn) {
  return windowCall<vMouseBtn, listeningArg>(ins, V, "vMouseBtn");
}

CALL_HANDLER(MouseClick) {
  return windowCall<vMouseClick, listeningArg>(ins, V, "vMouseClick");
}

// Text draws into closed windows too, as every drawing call does.
CALL_HANDLER(DrawText) {
  VWin* win = windowArg(ins, V, "vDrawText");
  if (!win) return 1;
  int32_t t = callArg(ins, V, 4);
  const char* text = objText(t);
  if (!text) return vmFail("vDrawText text is no text: %s %d", objKindName(t), t);
  V[ins[1]] = vDrawText(win, callArg(ins, V, 2), callArg(ins, V, 3), text, callArg(ins, V, 5));
  return 0;
}

CALL_HANDLER(DrawNum) {
  return windowCall<vDrawNum>(ins, V, "vDrawNum");
}
