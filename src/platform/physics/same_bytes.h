#pragma once
// Whether two runs of bytes of a size known when compiling are the same: the physics package compares
// poses and inputs byte for byte each step, for hundreds of objects, so this is inlined (a word at a time)
// rather than a call to memcmp, which also orders what it compares.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rb {

template <std::size_t N>
inline bool SameBytes(const void* a, const void* b) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  std::uint64_t differ = 0;
  std::size_t i = 0;
  for (; i + 8 <= N; i += 8) {
    std::uint64_t u, v;
    std::memcpy(&u, x + i, 8);
    std::memcpy(&v, y + i, 8);
    differ |= u ^ v;
  }
  for (; i + 4 <= N; i += 4) {
    std::uint32_t u, v;
    std::memcpy(&u, x + i, 4);
    std::memcpy(&v, y + i, 4);
    differ |= u ^ v;
  }
  for (; i < N; ++i) differ |= static_cast<std::uint64_t>(x[i] ^ y[i]);
  return differ == 0;
}

}  // namespace rb
