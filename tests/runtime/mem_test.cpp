// The heap allocator table and the two routines the library allocates with.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/vesk.h"

namespace {

TEST(Mem, VMem0Table) {
  VAlloc mem = {&VMem0};
  EXPECT_STREQ(VMem0.name, "VMem0");
  EXPECT_EQ(VMem0.self(&mem), &mem);

  char* p = static_cast<char*>(memAlloc(&mem, 16));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abcdefghijklmno", 16);
  char* q = static_cast<char*>(VMem0.realloc(&mem, 16, p, 1 << 20));
  ASSERT_NE(q, nullptr);
  EXPECT_STREQ(q, "abcdefghijklmno");
  EXPECT_EQ(memFree(&mem, 1 << 20, q), q);  // the address, not a status
}

// Callers go through the object's own table.
int allocs, frees;
void* countAlloc(VAlloc*, size_t size) {
  allocs++;
  return std::malloc(size);
}
void* countFree(VAlloc* obj, size_t size, void* block) {
  frees++;
  return VMem0.free(obj, size, block);
}

TEST(Mem, RoutinesUseTheObjectsTable) {
  const VMem counting = {"counting", VMem0.self, countFree, countAlloc, VMem0.realloc};
  VAlloc mem = {&counting};
  void* p = memAlloc(&mem, 8);
  memFree(&mem, 8, p);
  EXPECT_EQ(allocs, 1);
  EXPECT_EQ(frees, 1);

  // vArgMaxRndInt takes its scratch marks from the process's allocator.
  VArgs args = {1, nullptr, 0};
  VComArg vca = {&mem, 0, 0, 0, &args};
  VComArg* saved = vMainArg;
  vMainArg = &vca;
  const int32_t a[] = {1, 9, 9};
  int32_t r = vArgMaxRndInt(a, 0, 3);
  vMainArg = saved;
  EXPECT_TRUE(r == 1 || r == 2);
  EXPECT_EQ(allocs, 2);
  EXPECT_EQ(frees, 2);
}

}  // namespace
