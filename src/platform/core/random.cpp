#include "platform/core/random.h"

#include <cmath>

namespace rb {

// The mappings are written out instead of using <random>'s distributions, whose sequences differ between
// standard libraries: a replay must give the same numbers on every platform we ship on.
int Random::Int(int n) {
  if (n <= 0) return 0;
  uint64_t wide = static_cast<uint64_t>(engine_()) * static_cast<uint64_t>(n);
  return static_cast<int>(wide >> 32);
}

float Random::Range(float a, float b) {
  double unit = static_cast<double>(engine_()) / 4294967295.0;  // [0, 1], both ends reachable
  return static_cast<float>(a + (static_cast<double>(b) - a) * unit);
}

glm::vec2 Random::InsideUnitCircle() {
  float angle = Range(0.0f, 6.2831853f);
  float radius = std::sqrt(Value());
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace rb
