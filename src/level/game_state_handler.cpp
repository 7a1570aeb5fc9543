/*
 * Registers the run's state object as the shared instance; its fields start from their defaults.
 */
#include "level/game_state_handler.h"

#include "platform/core/registry.h"

namespace ramblast {

void GameStateHandler::Awake() { Register(this, rb::Duplicates::DestroyNewcomerObject); }

}  // namespace ramblast

using ramblast::GameStateHandler;
REGISTER_BEHAVIOUR(GameStateHandler)
