#pragma once
// No spot of a level keeps the player's car for good: when the car lies on its roof or its side, is held
// in one place while the player keeps driving with no enemy at hand, or has left the ground altogether
// (through it, or off its edge), the respawn offer comes up (UiObjectsContainer.respawnPanel), whose button puts the car back at
// the last checkpoint. It goes away by itself if the car gets free first. It waits while the level's
// result, the recovery offer or the pause is up.
#include "platform/core/behaviour.h"

#include <glm/vec3.hpp>

namespace ramblast {

class RespawnOffer : public rb::Behaviour {
 public:
  float flippedSeconds = 3;   // on its roof or side this long
  float stuckSeconds = 8;     // driven this long without getting anywhere (no enemy at hand)
  float stuckDistance = 2;    // "anywhere": metres from where it was held
  float lostDepth = 4;        // this far below the ground under it, or with no ground under it at all

  void Update() override;
  // Why the offer is up ("flipped", "stuck", "lost"), or empty.
  const char* reason() const { return reason_; }

 private:
  void Show(const char* why);
  void Hide();
  float flipped_ = 0, stuck_ = 0;
  glm::vec3 heldAt_{0.0f};
  const char* reason_ = "";
};

}  // namespace ramblast
