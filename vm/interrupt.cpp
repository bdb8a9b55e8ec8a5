#include "vm/interrupt.h"

#include <sched.h>

#include <atomic>

#include "runtime/vesk.h"

namespace {

std::atomic<Instr*> armedCode{nullptr};
std::atomic<int32_t> armedInstrs{0};
std::atomic<const void*> armedStop{nullptr};
// Interrupts rewriting right now, so that disarming can wait for them.
std::atomic<int> rewriting{0};
static_assert(std::atomic<Instr*>::is_always_lock_free && std::atomic<const void*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

}  // namespace

void execInterrupt() {
  rewriting.fetch_add(1);
  Instr* code = armedCode.load();
  int32_t n = armedInstrs.load();
  const void* stop = armedStop.load();
  for (int32_t i = 0; code && i < n; i++) __atomic_store_n(&code[i].handler, stop, __ATOMIC_RELAXED);
  rewriting.fetch_sub(1);
}

void interruptArm(Instr* code, int32_t instrs, const void* stop) {
  armedStop.store(stop);
  armedInstrs.store(instrs);
  armedCode.store(code);
  // An interrupt that found nothing armed has raised the flag before.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (vInterrupted()) execInterrupt();
}

void interruptDisarm() {
  armedCode.store(nullptr);
  while (rewriting.load() != 0) sched_yield();
}

bool interruptArmed() { return armedCode.load(std::memory_order_relaxed) != nullptr; }
