// The calls whose first argument is a window: finding it, and running a
// runtime function on it with the call's other arguments.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "runtime/vesk.h"
#include "vm/calls.h"
#include "vm/objects.h"
#include "vm/vmerror.h"

// The window that argument 1 refers to, or null after vmFail(). Drawing
// goes into closed windows too.
inline VWin* windowArg(const int32_t* ins, const int32_t* V, const char* name) {
  int32_t h = callArg(ins, V, 1);
  VWin* win = objWindow(h);
  if (!win) vmFail("%s of something that is no window: %s %d", name, objKindName(h), h);
  return win;
}

// As windowArg, for the input calls, which refuse a window that the program
// has seen closed (the runtime's closeSeen): one the user has just closed
// still reads as 0 until VWin_isClose or a vWait tells.
inline VWin* listeningArg(const int32_t* ins, const int32_t* V, const char* name) {
  VWin* win = windowArg(ins, V, name);
  if (win && win->closeSeen) {
    vmFail("%s of a closed window", name);
    return nullptr;
  }
  return win;
}

using WindowArg = VWin* (*)(const int32_t*, const int32_t*, const char*);

namespace window_call {
template <typename R, typename... A, std::size_t... K>
int run(R (*f)(VWin*, A...), VWin* win, const int32_t* ins, int32_t* V, std::index_sequence<K...>) {
  if constexpr (std::is_void_v<R>)
    f(win, callArg(ins, V, int(K) + 2)...);
  else
    V[ins[1]] = f(win, callArg(ins, V, int(K) + 2)...);
  return 0;
}
template <typename R, typename... A>
constexpr std::size_t arity(R (*)(VWin*, A...)) {
  return sizeof...(A);
}
}  // namespace window_call

// f(window, argument 2, argument 3, ...) for the call `name`, its value (if
// it has one) the call's; the window found by find (windowArg or
// listeningArg).
template <auto f, WindowArg find = windowArg>
int windowCall(const int32_t* ins, int32_t* V, const char* name) {
  VWin* win = find(ins, V, name);
  if (!win) return 1;
  return window_call::run(f, win, ins, V, std::make_index_sequence<window_call::arity(f)>{});
}
