#pragma once
// The game's one seeded random generator: the same seed replays the same run.
#include <cstdint>
#include <random>

#include <glm/vec2.hpp>

namespace rb {

class Random {
 public:
  explicit Random(uint32_t seed = 1) : engine_(seed) {}
  void Seed(uint32_t seed) { engine_.seed(seed); }

  // Integer in [0, n); 0 when n <= 0.
  int Int(int n);
  // Integer in [lo, hi); lo when hi <= lo.
  int Range(int lo, int hi) { return hi <= lo ? lo : lo + Int(hi - lo); }
  // Float in [a, b], both ends included.
  float Range(float a, float b);
  float Value() { return Range(0.0f, 1.0f); }
  // A point inside the unit circle (uniform over its area).
  glm::vec2 InsideUnitCircle();

 private:
  std::mt19937 engine_;
};

}  // namespace rb
