/* The allocator table VMem0 over the process heap. */
#include "vesk.h"

#include <stdlib.h>

VLocal void *vesk__vmem0Self(VAlloc *obj) {
  return obj;
}

/* free() returns the released block's address as a value (nobody reads
 * through it). The heap's free is called through a pointer the compiler
 * cannot see through, or it would take the return for a use after free. */
static void (*volatile const vesk__heapFree)(void *) = free;

VLocal void *vesk__vmem0Free(VAlloc *obj, size_t size, void *block) {
  (void)obj;
  (void)size;
  vesk__heapFree(block);
  return block;
}

VLocal void *vesk__vmem0Alloc(VAlloc *obj, size_t size) {
  (void)obj;
  return malloc(size);
}

VLocal void *vesk__vmem0Realloc(VAlloc *obj, size_t size, void *block, size_t newSize) {
  (void)obj;
  (void)size;
  return realloc(block, newSize);
}

VDataDef const VMem VMem0 = {"VMem0", vesk__vmem0Self, vesk__vmem0Free, vesk__vmem0Alloc,
                             vesk__vmem0Realloc};

VApi void *memAlloc(VAlloc *obj, size_t size) {
  return obj->ops->alloc(obj, size);
}

VApi void *memFree(VAlloc *obj, size_t size, void *block) {
  return obj->ops->free(obj, size, block);
}
