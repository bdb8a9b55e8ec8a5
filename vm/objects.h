// The object table behind value slots that refer to texts, arrays, the
// constant blocks of array initialisers, windows, players and images.
//
// A value slot is 32 bits, an address 64: such a slot holds a handle,
// ObjBase + the entry's index. Handles are never reused, so a copied
// handle stays valid for the life of the process.
#pragma once

#include <cstdint>

struct VWin;
struct VPlay;
struct VImage;

enum ObjKind : uint32_t { ObjText = 1, ObjArray, ObjBlock, ObjWindow, ObjPlayer, ObjImage };

// One entry. For arrays `count` is the element count and `data` the
// elements; for every other kind `count` is 0, so that an array access
// through a non-array handle fails the same single bound test.
struct Obj {
  int32_t* data;
  uint32_t count;
  ObjKind kind;
  void* ptr;  // the text, block, window, player or image
  uint32_t size;  // elements of a block
};

constexpr int32_t ObjBase = 0x40000000;

extern Obj* objTab;
extern uint32_t objCount;

// Each returns the new handle, or 0 when memory runs out.
int32_t objNewText(char* text);  // takes ownership
int32_t objNewArray(int32_t count);  // zero-filled; count must be >= 0
int32_t objNewBlock(const int32_t* values, int32_t count);  // copies the values
int32_t objNewWindow(VWin* win);
int32_t objNewPlayer(VPlay* play);
int32_t objNewImage(VImage* img);

// The entry of a handle of the given kind, or null.
inline Obj* objGet(int32_t handle, ObjKind kind) {
  uint32_t i = static_cast<uint32_t>(handle) - static_cast<uint32_t>(ObjBase);
  if (i >= objCount || objTab[i].kind != kind) return nullptr;
  return &objTab[i];
}

inline const char* objText(int32_t handle) {
  Obj* o = objGet(handle, ObjText);
  return o ? static_cast<const char*>(o->ptr) : nullptr;
}
inline VWin* objWindow(int32_t handle) {
  Obj* o = objGet(handle, ObjWindow);
  return o ? static_cast<VWin*>(o->ptr) : nullptr;
}
inline VPlay* objPlayer(int32_t handle) {
  Obj* o = objGet(handle, ObjPlayer);
  return o ? static_cast<VPlay*>(o->ptr) : nullptr;
}
inline VImage* objImage(int32_t handle) {
  Obj* o = objGet(handle, ObjImage);
  return o ? static_cast<VImage*>(o->ptr) : nullptr;
}

#ifdef VESK_FUZZ_BUILD
// Fuzz builds only: empties the table between inputs, releasing texts,
// arrays and blocks (windows, players and images belong to the runtime).
void objReset();
#endif

// The name of the kind that a value refers to, for error messages:
// "text", "array", ..., or "number" when it is no handle.
const char* objKindName(int32_t value);
