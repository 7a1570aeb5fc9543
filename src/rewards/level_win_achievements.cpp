/*
 * Turns a won level into achievement progress by comparing the completed-levels count at Start
 * with the count at the win. Start must therefore run before the win is stored, and the win must
 * be stored before LevelWon is called.
 */
#include "rewards/level_win_achievements.h"

#include "persistence/player_prefs_handler.h"
#include "platform/achievements/achievements.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/weapons/damage.h"

namespace ramblast {

using rb::achievements::Achievements;

void LevelWinAchievements::Start() { completedAtStart_ = PlayerPrefsHandler::LevelsCompleted(); }

void LevelWinAchievements::LevelWon() {
  if (counted_) return;  // one win per level played: the panel may be shown again after a video
  counted_ = true;
  Achievements& package = Achievements::Instance();
  for (const auto& header : levelsWon) package.AddProgress(header, 1);
  const int env = PlayerPrefsHandler::SelectedEnvironment();
  // With 4 levels completed at the start, 5 now means a first win, while a replay still reads 4
  // and adds nothing. An environment outside the list or with an empty header is skipped.
  if (PlayerPrefsHandler::LevelsCompleted() > completedAtStart_ && env >= 0 &&
      env < static_cast<int>(environmentFinished.size()) && !environmentFinished[env].empty())
    package.AddProgress(environmentFinished[env], 1);
  if (perfectWin.empty()) return;
  rb::GameObject* player = world().FindWithTag(PlayerPrefsHandler::playerTag);
  const rb::DamageComponent* health = player ? rb::DamageComponent::Of(player) : nullptr;
  // Hit points are read at the moment of the win, so damage repaired by then does not count
  // against it.
  if (health && !health->dead() && health->HP >= health->maxHitPoints()) package.AddProgress(perfectWin, 1);
}

}  // namespace ramblast

using ramblast::LevelWinAchievements;
REGISTER_BEHAVIOUR(LevelWinAchievements,
    Field("levelsWon", &LevelWinAchievements::levelsWon),
    Field("environmentFinished", &LevelWinAchievements::environmentFinished),
    Field("perfectWin", &LevelWinAchievements::perfectWin),
    Op("LevelWon", &LevelWinAchievements::LevelWon))
