// Window, drawing, glyph and colour built-ins. A window value is a handle
// of the object table; every handler that takes one checks its kind, and
// the openers check their arguments before anything is closed or opened.
#include "runtime/vesk.h"
#include "vm/calls.h"
#include "vm/objects.h"
#include "vm/vmerror.h"
#include "vm/window_call.h"

namespace {

bool allWindowsOpen() {
  for (VWin* w : winTable)
    if (!w || VWin_isClose(w)) return false;
  return true;
}

// Shared by both openers: checks, opens (the opener closes curWin first and
// makes the new window curWin) and stores the window's handle. A size is in
// units of `unit` pixels.
int openWindow(const int32_t* ins, int32_t* V, const char* name, int32_t unit,
               VWin* (*opener)(int32_t, int32_t, const char*)) {
  int32_t w = callArg(ins, V, 1), h = callArg(ins, V, 2), t = callArg(ins, V, 3);
  const char* title = objText(t);
  if (!title) return vmFail("%s title is no text: %s %d", name, objKindName(t), t);
  if (w <= 0 || h <= 0 || w > INT32_MAX / unit || h > INT32_MAX / unit)
    return vmFail("%s size %d x %d is not a window size", name, w, h);
  // Too large for any machine: refused before the current window is closed.
  if (!winSizeFits(w * unit, h * unit))
    return vmFail("%s: no memory for a window of %d x %d", name, w, h);
  VWin* win = opener(w, h, title);
  if (!win && allWindowsOpen()) return vmFail("%s: all %d windows are open", name, VWinMax);
  if (!win) return vmFail("%s: no memory for a window of %d x %d", name, w, h);
  int32_t handle = objNewWindow(win);
  if (!handle) return vmFail("%s: no memory for the window's handle", name);
  V[ins[1]] = handle;
  return 0;
}

}  // namespace

CALL_HANDLER(OpenWin) {
  return openWindow(ins, V, "vOpenWin", 1, vOpenWin);
}

// Cells are 16 pixels: a grid wider than INT32_MAX / 16 has no pixel size.
CALL_HANDLER(OpenWinEx) {
  return openWindow(ins, V, "vOpenWinEx", 16, vOpenWinEx);
}

CALL_HANDLER(Rgb8) {
  V[ins[1]] = vRgb8(callArg(ins, V, 1), callArg(ins, V, 2), callArg(ins, V, 3));
  return 0;
}

CALL_HANDLER(WinCol16) {
  V[ins[1]] = VWin_col16(callArg(ins, V, 1));
  return 0;
}

CALL_HANDLER(SetPix) {
  return windowCall<vSetPix>(ins, V, "vSetPix");
}

CALL_HANDLER(FillRect) {
  return windowCall<vFillRect>(ins, V, "vFillRect");
}

CALL_HANDLER(SetMode) {
  return windowCall<vSetMode>(ins, V, "vSetMode");
}

CALL_HANDLER(DrawLine) {
  return windowCall<vDrawLine>(ins, V, "vDrawLine");
}

CALL_HANDLER(FillOvalCent) {
  return windowCall<vFillOvalCent>(ins, V, "vFillOvalCent");
}

CALL_HANDLER(Wait) {
  vWait(callArg(ins, V, 1));
  return vmInterruptedCall();
}

CALL_HANDLER(WinIsClose) {
  return windowCall<VWin_isClose>(ins, V, "VWin_isClose");
}

CALL_HANDLER(EchBox) {
  return windowCall<vEchBox>(ins, V, "vEchBox");
}

CALL_HANDLER(Ech) {
  return windowCall<vEch>(ins, V, "vEch");
}

CALL_HANDLER(GetEch) {
  return windowCall<vGetEch>(ins, V, "vGetEch");
}
