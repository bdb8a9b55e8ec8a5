/* The allocator table VMem0 over the process heap. */
#include "vesk.h"

#include <stdlib.h>

static void *vmem0Self(VAlloc *obj) { return obj; }

/* Returns the released block's address as a value; nobody reads through it. */
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
static void *vmem0Free(VAlloc *obj, size_t size, void *block) {
  (void)obj;
  (void)size;
  free(block);
  return block;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

static void *vmem0Alloc(VAlloc *obj, size_t size) {
  (void)obj;
  return malloc(size);
}

static void *vmem0Realloc(VAlloc *obj, size_t size, void *block, size_t newSize) {
  (void)obj;
  (void)size;
  return realloc(block, newSize);
}

const VMem VMem0 = {"VMem0", vmem0Self, vmem0Free, vmem0Alloc, vmem0Realloc};

void *memAlloc(VAlloc *obj, size_t size) { return obj->ops->alloc(obj, size); }

void *memFree(VAlloc *obj, size_t size, void *block) {
  return obj->ops->free(obj, size, block);
}
