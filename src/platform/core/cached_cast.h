#pragma once
// dynamic_cast<T*> for the engine's lookups (components of an object, systems of a world), which ask it
// for every behaviour or system they pass, every frame. A dynamic_cast answers by walking the class graph
// and comparing type names; the answer for one class never changes (where its T part lies in an object of
// that class, or that it has none), so each lookup type remembers it for the last classes it met.
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace rb {

template <class T, class Base>
T* CachedCast(Base* b) {
  struct Seen {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool is = false;
  };
  // Slots by a multiplicative hash of the class's type record: those records lie close together in memory,
  // and their low address bits alone put many of the classes a lookup meets into the same few slots.
  static thread_local Seen seen[32];
  const std::type_info* type = &typeid(*b);
  Seen& s = seen[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 59];
  if (s.type != type) {
    T* t = dynamic_cast<T*>(b);
    s = {type, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(b) : 0, t != nullptr};
    return t;
  }
  return s.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(b) + s.offset) : nullptr;
}

}  // namespace rb
