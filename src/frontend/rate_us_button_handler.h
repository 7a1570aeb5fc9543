#pragma once
// The rate-us button: opens this game's details page in the store, the store host (a field set in the
// scene) + "/store/apps/details?id=" + the package identifier the platform reports.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/selectable.h"

namespace ramblast {

class RateUsButtonHandler : public rb::Behaviour {
 public:
  static constexpr const char* kDetailsPath = "/store/apps/details?id=";
  rb::Ref<rb::ui::Button> _button;
  std::string storeHost = "https://play.google.com";

  void Start() override;
  void RateUsButtonPressed();
  // The address the button opens.
  std::string RateUsAddress() const;
};

}  // namespace ramblast
