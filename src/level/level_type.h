#pragma once
// The game modes, numbered as they are stored under "SelectedMode".
#include <cstdint>

namespace ramblast {

enum class LevelType : int32_t {
  ArcadeMode = 0,    // a level of the chosen environment; arcade game-over panel
  SurvivalMode = 1,  // the environment's survival level
  FreeMode = 2,      // the free-mode level, whatever the environment
  CashMode = 3,      // coins mode: as arcade, with the environment's coin set shown
};

// Environments are numbered 0, 1, 2.
constexpr int32_t kEnvironmentCount = 3;
constexpr bool IsEnvironment(int32_t e) { return e >= 0 && e < kEnvironmentCount; }

}  // namespace ramblast
