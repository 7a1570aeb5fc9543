#pragma once
// A win or game-over panel clears the play screen when it shows: the driving controls would sit beside or
// under its buttons, and the captions that led up to it would show through it. While it shows, its
// showcase camera (the scene's orbit camera around the player's vehicle, enabled from the start so it has
// found the vehicle before the win hides it) draws the scene behind it.
#include <vector>

#include "level/game_objects_container.h"
#include "platform/core/behaviour.h"
#include "platform/render/camera.h"

namespace ramblast {

class ResultPanel : public rb::Behaviour {
 public:
  std::vector<ObjectRef> hideWhenShown;
  rb::Ref<rb::Camera> showcaseCamera;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ramblast
