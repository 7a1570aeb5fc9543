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
  static thread_local Seen seen[32];
  const std::type_info* type = &typeid(*b);
  Seen& s = seen[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 31];
  if (s.type != type) {
    T* t = dynamic_cast<T*>(b);
    s = {type, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(b) : 0, t != nullptr};
    return t;
  }
  return s.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(b) + s.offset) : nullptr;
}

}  // namespace rb
