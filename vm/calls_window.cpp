// Window, drawing and glyph built-ins: not available in this build yet.
#include "vm/calls.h"
#include "vm/vmerror.h"

#define UNAVAILABLE(name, text) \
  CALL_HANDLER(name) {          \
    (void)ins;                  \
    (void)V;                    \
    return vmFail(text " is not available"); \
  }
UNAVAILABLE(OpenWin, "vOpenWin")
UNAVAILABLE(SetPix, "vSetPix")
UNAVAILABLE(Rgb8, "vRgb8")
UNAVAILABLE(FillRect, "vFillRect")
UNAVAILABLE(SetMode, "vSetMode")
UNAVAILABLE(DrawLine, "vDrawLine")
UNAVAILABLE(FillOvalCent, "vFillOvalCent")
UNAVAILABLE(Wait, "vWait")
UNAVAILABLE(WinIsClose, "VWin_isClose")
UNAVAILABLE(WinCol16, "VWin_col16")
UNAVAILABLE(OpenWinEx, "vOpenWinEx")
UNAVAILABLE(EchBox, "vEchBox")
UNAVAILABLE(Ech, "vEch")
UNAVAILABLE(GetEch, "vGetEch")
