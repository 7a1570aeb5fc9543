/*
 * Hooks the Button on its own object at start, so that a click opens the configured link.
 */
#include "frontend/more_games_button_handler.h"

#include "platform/core/registry.h"
#include "platform/services/app_services.h"

namespace ramblast {

void MoreGamesButtonHandler::Start() {
  _button = GetComponent<rb::ui::Button>();
  // The listener keeps a raw `this`, so it relies on this component living as long as the button
  // can be clicked.
  if (_button) _button->onClick.AddListener([this] { RateUsButtonPressed(); });
}

void MoreGamesButtonHandler::RateUsButtonPressed() { rb::Services().OpenUrl(MoreGamesLink); }

}  // namespace ramblast

using ramblast::MoreGamesButtonHandler;
REGISTER_BEHAVIOUR(MoreGamesButtonHandler,
    Field("MoreGamesLink", &MoreGamesButtonHandler::MoreGamesLink),
    Op("RateUsButtonPressed", &MoreGamesButtonHandler::RateUsButtonPressed))
