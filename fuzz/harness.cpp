#include "fuzz/harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "compiler/compile.h"
#include "compiler/pattern.h"
#include "compiler/tokens.h"
#include "runtime/vesk.h"
#include "translate/normalize.h"
#include "vm/exec.h"
#include "vm/objects.h"

extern int64_t fuzzSleptMs;
extern int64_t fuzzSleeps;

namespace {

void* fuzzSelf(VAlloc* obj) { return obj; }
void* fuzzFree(VAlloc*, size_t, void* block) {
  std::free(block);
  return nullptr;
}
// A machine with little memory: big windows and players fail as they
// would when the memory runs out, instead of filling this one. An input
// also gets only so many blocks and bytes in all, since a loop that opens
// windows starts (and clears) one per pass: twenty thousand cost more than
// the per-input timeout under the sanitizers.
constexpr size_t MaxBlocks = 2000;
constexpr size_t MaxBytes = size_t{1} << 30;
size_t blocksGiven;
size_t bytesGiven;

bool mayGive(size_t size) {
  if (size > FuzzMaxBlock || blocksGiven >= MaxBlocks || bytesGiven + size > MaxBytes) return false;
  blocksGiven++;
  bytesGiven += size;
  return true;
}

void* fuzzAlloc(VAlloc*, size_t size) { return mayGive(size) ? std::malloc(size) : nullptr; }
void* fuzzRealloc(VAlloc*, size_t, void* block, size_t newSize) {
  return mayGive(newSize) ? std::realloc(block, newSize) : nullptr;
}

const VMem fuzzMem = {"fuzz", fuzzSelf, fuzzFree, fuzzAlloc, fuzzRealloc};
VAlloc fuzzHeap = {&fuzzMem};
char arg0[] = "fuzz";
char* argv[] = {arg0, nullptr};
VArgs fuzzArgs = {1, argv, 0};
VComArg fuzzArg = {&fuzzHeap, 0, 0, 0, &fuzzArgs};

// A window thread may still be leaving its lock when it has reported its
// end, so its shared state is kept (it is small) while the record goes;
// the list itself is never destroyed, so the states stay reachable.
std::vector<VPlatWin*>& endedThreads = *new std::vector<VPlatWin*>;

void stop() { throw FuzzStop{}; }

void releaseWindow(VWin* w) {
  winClose(w);
  if (VPlatWin* pw = atomic_load(&w->hwnd)) endedThreads.push_back(pw);
  size_t pixels = static_cast<size_t>(w->width) * static_cast<size_t>(w->height) * 4;
  memFree(w->owner->mem, pixels, w->pixels);
  if (w->cells)
    memFree(w->owner->mem, static_cast<size_t>(w->cellW) * static_cast<size_t>(w->cellH) * sizeof(Ech),
            w->cells);
  memFree(w->owner->mem, sizeof *w, w);
}

void releaseWindows() {
  // Every record ever opened is in the window table or behind a handle.
  std::vector<VWin*> all;
  for (VWin* w : winTable)
    if (w) all.push_back(w);
  for (uint32_t i = 0; i < objCount; i++)
    if (objTab[i].kind == ObjWindow) all.push_back(static_cast<VWin*>(objTab[i].ptr));
  // A program may open thousands of windows: each is released once.
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  for (VWin* w : all) releaseWindow(w);
  for (VWin*& w : winTable) w = nullptr;
  for (auto& h : hwndTable) atomic_store(&h, nullptr);
  curWin = nullptr;
}

// Images belong to the runtime too; nothing refers to them after a pass.
void releaseImages() {
  for (uint32_t i = 0; i < objCount; i++)
    if (objTab[i].kind == ObjImage) imageFree(vMainArg, static_cast<VImage*>(objTab[i].ptr));
}

}  // namespace

void fuzzInit() {
  // Programs print a lot; reports go to standard error.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  setenv("VESK_VIDEO", "headless", 1);
  setenv("VESK_MIDI", "none", 1);
  unsetenv("VESK_FRAMES");
  unsetenv("VESK_RECORD");
  vMainArg = &fuzzArg;
  compileFatalHook = stop;
  normalizeExitHook = stop;
  fuzzReset();
}

void fuzzReset() {
  releaseWindows();
  releaseImages();
  vOpenPlay16(-1);  // closes the open player and opens none
  objReset();
  tokenReset();
  patternReset();
  fuzzSleptMs = 0;
  fuzzSleeps = 0;
  blocksGiven = 0;
  bytesGiven = 0;
  // As interp's start-up does.
  if (compile("VWinMode_Xor=3") == 0) exec(0);
}

std::string fuzzText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}
