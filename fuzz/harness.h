// What every fuzz target shares: a quiet, headless process whose global
// state (token table, object table, windows, player, clock) is put back
// between inputs, and a way out of what would end or stall the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Thrown where the product would exit (a compiler limit, the normaliser's
// syntax error) or sleep past the fuzz clock's total; caught by fuzzGuard.
struct FuzzStop {};

// Once per process: headless windows, silent MIDI, the entry's record with
// an allocator that refuses blocks above FuzzMaxBlock, and the hooks.
void fuzzInit();

// Runs body, catching FuzzStop.
template <typename F>
void fuzzGuard(F body) {
  try {
    body();
  } catch (const FuzzStop&) {
  }
}

// Everything an input may have left behind goes: windows closed and
// released, player closed, object table emptied, token table back to the
// fixed list with the shell's start-up line run, fuzz clock at zero.
void fuzzReset();

// The input as a zero-terminated text.
std::string fuzzText(const uint8_t* data, size_t size);

// The fuzz allocator's largest block: a 2048 x 2048 window still opens.
constexpr size_t FuzzMaxBlock = size_t{16} << 20;
