#pragma once
// A win or game-over panel clears the play screen when it shows: the driving controls would sit beside or
// under its buttons, and the captions that led up to it would show through it.
#include <vector>

#include "level/game_objects_container.h"
#include "platform/core/behaviour.h"

namespace ramblast {

class ResultPanel : public rb::Behaviour {
 public:
  std::vector<ObjectRef> hideWhenShown;
  void OnEnable() override;
};

}  // namespace ramblast
