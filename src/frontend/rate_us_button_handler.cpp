/*
 * Hooks the Button on its own object at start and opens an address put together at the moment of
 * the press.
 */
#include "frontend/rate_us_button_handler.h"

#include "platform/core/registry.h"
#include "platform/services/app_services.h"

namespace ramblast {

void RateUsButtonHandler::Start() {
  _button = GetComponent<rb::ui::Button>();
  if (_button) _button->onClick.AddListener([this] { RateUsButtonPressed(); });
}

// The parts are joined as they are: kDetailsPath begins with a slash, so storeHost must not end in
// one.
std::string RateUsButtonHandler::RateUsAddress() const {
  return storeHost + kDetailsPath + rb::Services().PackageIdentifier();
}

void RateUsButtonHandler::RateUsButtonPressed() { rb::Services().OpenUrl(RateUsAddress()); }

}  // namespace ramblast

using ramblast::RateUsButtonHandler;
REGISTER_BEHAVIOUR(RateUsButtonHandler,
    Field("storeHost", &RateUsButtonHandler::storeHost),
    Op("RateUsButtonPressed", &RateUsButtonHandler::RateUsButtonPressed))
