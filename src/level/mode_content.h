#pragma once
// Scene content that differs with the game mode being played: a caption's wording, and elements that only
// mean something in some modes. Both look at the stored mode each time their object is shown, so the
// same scene serves every mode.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace ramblast {

// On a text label: each time it is shown, the label takes the wording of the mode being played. An empty
// wording keeps the authored text (also for a stored mode the game does not know).
class ModeCaption : public rb::Behaviour {
 public:
  std::string arcade, survival, free, coins;
  void OnEnable() override;
  // The wording for a mode number, or nothing when the authored text stays.
  const std::string* WordingFor(int mode) const;
};

// Each time its object is shown in a mode not listed, the object hides itself again.
class ShownInModes : public rb::Behaviour {
 public:
  std::vector<int> modes;
  void OnEnable() override;
};

}  // namespace ramblast
