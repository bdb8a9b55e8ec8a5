/* The allocator table VMem0 over the process heap. */
#include "vesk.h"

#include <stdlib.h>

static void *vmem0Self(VAlloc *obj) { return obj; }

/* free() returns the released block's address as a value (nobody reads
 * through it). The heap's free is called through a pointer the compiler
 * cannot see through, or it would take the return for a use after free. */
static void (*volatile const heapFree)(void *) = free;

static void *vmem0Free(VAlloc *obj, size_t size, void *block) {
  (void)obj;
  (void)size;
  heapFree(block);
  return block;
}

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
