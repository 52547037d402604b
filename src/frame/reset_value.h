// Puts a global back to the bytes it starts the program with.
#pragma once

#include <cstring>
#include <new>
#include <type_traits>

namespace game {

// A global that starts value-initialised (`T x{};`) back to that start, byte for byte: the
// program starts it zeroed, padding included, then sets the members that have initialisers. A
// plain `x = {}` may leave the old padding, and builds a whole temporary of an array first.
template <typename T>
void ResetToDefault(T& global) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  std::memset(static_cast<void*>(&global), 0, sizeof global);
  ::new (static_cast<void*>(&global)) T{};
}

}  // namespace game
