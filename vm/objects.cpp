/*
 * Appends entries to one growing table and turns each index into a handle; arrays and blocks first
 * allocate their own storage, the other kinds store the pointer they are given. Growth may move
 * the table, so an Obj pointer from objGet must not be kept while another object is created.
 */
#include "vm/objects.h"

#include <cstdlib>
#include <cstring>

Obj* objTab;
uint32_t objCount;
static uint32_t objCapacity;
// The table starts at this many entries and doubles; handles run out at
// ObjBase entries.
constexpr uint32_t ObjFirstCapacity = 1024;

static int32_t objAdd(const Obj& o) {
  if (objCount == objCapacity) {
    uint32_t cap = objCapacity ? objCapacity * 2 : ObjFirstCapacity;
    // The last capacity allowed is 2^30 entries, so the highest handle is 0x40000000 + 0x3FFFFFFF
    // = 0x7FFFFFFF, the largest int32_t.
    if (cap > static_cast<uint32_t>(ObjBase)) return 0;
    Obj* t = static_cast<Obj*>(std::realloc(objTab, cap * sizeof(Obj)));
    if (!t) return 0;
    objTab = t;
    objCapacity = cap;
  }
  objTab[objCount] = o;
  return ObjBase + static_cast<int32_t>(objCount++);
}

int32_t objNewText(char* text) { return objAdd({nullptr, 0, ObjText, text, 0}); }

int32_t objNewArray(int32_t count) {
  // At least one element is requested, since calloc may return null for a size of zero, which
  // would read as out of memory.
  int32_t* data = static_cast<int32_t*>(std::calloc(count ? count : 1, sizeof(int32_t)));
  if (!data) return 0;
  int32_t h = objAdd({data, static_cast<uint32_t>(count), ObjArray, data, 0});
  if (!h) std::free(data);
  return h;
}

int32_t objNewBlock(const int32_t* values, int32_t count) {
  int32_t* data = static_cast<int32_t*>(std::malloc((count ? count : 1) * sizeof(int32_t)));
  if (!data) return 0;
  if (count) std::memcpy(data, values, count * sizeof(int32_t));
  int32_t h = objAdd({nullptr, 0, ObjBlock, data, static_cast<uint32_t>(count)});
  if (!h) std::free(data);
  return h;
}

int32_t objNewWindow(VWin* win) { return objAdd({nullptr, 0, ObjWindow, win, 0}); }
int32_t objNewPlayer(VPlay* play) { return objAdd({nullptr, 0, ObjPlayer, play, 0}); }
int32_t objNewImage(VImage* img) { return objAdd({nullptr, 0, ObjImage, img, 0}); }

#ifdef VESK_FUZZ_BUILD
void objReset() {
  for (uint32_t i = 0; i < objCount; i++)
    if (objTab[i].kind == ObjText || objTab[i].kind == ObjArray || objTab[i].kind == ObjBlock)
      std::free(objTab[i].ptr);
  // The table and its capacity stay, so the next object gets the handle ObjBase again.
  objCount = 0;
}
#endif

const char* objKindName(int32_t value) {
  // Values below ObjBase wrap to large indices: 5 gives 0xC0000005, beyond any objCount.
  uint32_t i = static_cast<uint32_t>(value) - static_cast<uint32_t>(ObjBase);
  if (i >= objCount) return "number";
  // clang-format off
  switch (objTab[i].kind) {
    case ObjText: return "text";
    case ObjArray: return "array";
    case ObjBlock: return "constant block";
    case ObjWindow: return "window";
    case ObjPlayer: return "player";
    case ObjImage: return "image";
  }
  // clang-format on
  return "number";
}
