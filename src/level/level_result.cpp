/*
 * Decides whether a result is final from the panel flag and the win panels' count-ups, and ends
 * the run on it.
 */
#include "level/level_result.h"

#include "level/game_state_handler.h"
#include "level/level_win_handler.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ramblast {

bool IsLevelResultSettled(rb::World& world) {
  const GameStateHandler* state = GameStateHandler::Instance();
  if (!state || !state->isResultPanelShown) return false;
  return !LevelWinHandler::AnyCounting(world);
}

void EndRunIfLevelResultSettled(rb::World& world) {
  // Several callers may come here; the one that finishes last gets past the settled test.
  if (!world.options().untilResult || world.quitRequested() || !IsLevelResultSettled(world)) return;
  rb::log::Info("the level's result is settled; the run ends");
  world.Quit();
}

}  // namespace ramblast
