#pragma once
// The more-games button: opens MoreGamesLink (set in the scene). The operation keeps the rate-us button's
// name, RateUsButtonPressed.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/selectable.h"

namespace ramblast {

class MoreGamesButtonHandler : public rb::Behaviour {
 public:
  rb::Ref<rb::ui::Button> _button;
  std::string MoreGamesLink;

  void Start() override;
  void RateUsButtonPressed();
};

}  // namespace ramblast
