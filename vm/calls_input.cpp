// Keys, the mouse and text in windows. The input calls refuse a window that
// the program has seen closed (the runtime's closeSeen): one the user has
// just closed still reads as 0 until VWin_isClose or a vWait tells.
#include "runtime/vesk.h"
#include "vm/calls.h"
#include "vm/objects.h"
#include "vm/vmerror.h"

namespace {

// The open window that argument 1 refers to, or null after vmFail().
VWin* listeningArg(const int32_t* ins, const int32_t* V, const char* name) {
  int32_t h = callArg(ins, V, 1);
  VWin* win = objWindow(h);
  if (!win) vmFail("%s of something that is no window: %s %d", name, objKindName(h), h);
  if (win && win->closeSeen) {
    vmFail("%s of a closed window", name);
    return nullptr;
  }
  return win;
}

}  // namespace

CALL_HANDLER(Inkey) {
  VWin* win = listeningArg(ins, V, "vInkey");
  if (!win) return 1;
  V[ins[1]] = vInkey(win);
  return 0;
}

CALL_HANDLER(KeyDown) {
  VWin* win = listeningArg(ins, V, "vKeyDown");
  if (!win) return 1;
  V[ins[1]] = vKeyDown(win, callArg(ins, V, 2));
  return 0;
}

CALL_HANDLER(MouseX) {
  VWin* win = listeningArg(ins, V, "vMouseX");
  if (!win) return 1;
  V[ins[1]] = vMouseX(win);
  return 0;
}

CALL_HANDLER(MouseY) {
  VWin* win = listeningArg(ins, V, "vMouseY");
  if (!win) return 1;
  V[ins[1]] = vMouseY(win);
  return 0;
}

CALL_HANDLER(MouseBtn) {
  VWin* win = listeningArg(ins, V, "vMouseBtn");
  if (!win) return 1;
  V[ins[1]] = vMouseBtn(win);
  return 0;
}

CALL_HANDLER(MouseClick) {
  VWin* win = listeningArg(ins, V, "vMouseClick");
  if (!win) return 1;
  V[ins[1]] = vMouseClick(win);
  return 0;
}

// Text draws into closed windows too, as every drawing call does.
CALL_HANDLER(DrawText) {
  int32_t h = callArg(ins, V, 1), t = callArg(ins, V, 4);
  VWin* win = objWindow(h);
  if (!win) return vmFail("vDrawText of something that is no window: %s %d", objKindName(h), h);
  const char* text = objText(t);
  if (!text) return vmFail("vDrawText text is no text: %s %d", objKindName(t), t);
  V[ins[1]] = vDrawText(win, callArg(ins, V, 2), callArg(ins, V, 3), text, callArg(ins, V, 5));
  return 0;
}

CALL_HANDLER(DrawNum) {
  int32_t h = callArg(ins, V, 1);
  VWin* win = objWindow(h);
  if (!win) return vmFail("vDrawNum of something that is no window: %s %d", objKindName(h), h);
  V[ins[1]] = vDrawNum(win, callArg(ins, V, 2), callArg(ins, V, 3), callArg(ins, V, 4),
                       callArg(ins, V, 5));
  return 0;
}
