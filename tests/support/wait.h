// Waiting for a state in a test: polls for up to 20 s, a bound for a
// loaded machine, not a timing check.
#pragma once

#include <chrono>
#include <thread>

template <class Pred>
bool waitFor(Pred pred) {
  for (int i = 0; i < 2000; i++) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pred();
}
