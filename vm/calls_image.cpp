// Image built-ins. An image value is a handle of the object table, its
// picture kept for the life of the process; a file that cannot be loaded
// stops the run with the file's name and the reason.
#include "runtime/vesk.h"
#include "vm/calls.h"
#include "vm/objects.h"
#include "vm/vmerror.h"
#include "vm/window_call.h"

namespace {

// The image that argument k refers to, or null after vmFail().
VImage* imageArg(const int32_t* ins, const int32_t* V, int k, const char* name) {
  int32_t h = callArg(ins, V, k);
  VImage* img = objImage(h);
  if (!img) vmFail("%s of something that is no image: %s %d", name, objKindName(h), h);
  return img;
}

}  // namespace

CALL_HANDLER(LoadImage) {
  int32_t t = callArg(ins, V, 1);
  const char* path = objText(t);
  if (!path) return vmFail("vLoadImage file name is no text: %s %d", objKindName(t), t);
  char why[160];
  VImage* img = imageLoad(vMainArg, path, why, sizeof why);
  if (!img) return vmFail("vLoadImage: cannot load \"%.60s\": %s", path, why);
  int32_t handle = objNewImage(img);
  if (!handle) return vmFail("vLoadImage: no memory for the image's handle");
  V[ins[1]] = handle;
  return 0;
}

CALL_HANDLER(ImageW) {
  VImage* img = imageArg(ins, V, 1, "vImageW");
  if (!img) return 1;
  V[ins[1]] = vImageW(img);
  return 0;
}

CALL_HANDLER(ImageH) {
  VImage* img = imageArg(ins, V, 1, "vImageH");
  if (!img) return 1;
  V[ins[1]] = vImageH(img);
  return 0;
}

CALL_HANDLER(DrawImage) {
  VWin* win = windowArg(ins, V, "vDrawImage");
  VImage* img = win ? imageArg(ins, V, 2, "vDrawImage") : nullptr;
  if (!img) return 1;
  vDrawImage(win, img, callArg(ins, V, 3), callArg(ins, V, 4));
  return 0;
}

CALL_HANDLER(DrawImagePart) {
  VWin* win = windowArg(ins, V, "vDrawImagePart");
  VImage* img = win ? imageArg(ins, V, 2, "vDrawImagePart") : nullptr;
  if (!img) return 1;
  vDrawImagePart(win, img, callArg(ins, V, 3), callArg(ins, V, 4), callArg(ins, V, 5),
                 callArg(ins, V, 6), callArg(ins, V, 7), callArg(ins, V, 8));
  return 0;
}
