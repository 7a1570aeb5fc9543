#include "rewards/achievements_manager.h"

#include "platform/achievements/achievements_list.h"
#include "platform/core/registry.h"

namespace ramblast {

namespace {
// The package lays the rows out under the registered manager's grid.
[[maybe_unused]] const bool provided = rb::achievements::AchievementsList::SetGridProvider([]() -> rb::GameObject* {
  AchievementsManager* m = AchievementsManager::Instance();
  return m ? m->achievementsGrid.get() : nullptr;
});
}  // namespace

void AchievementsManager::Awake() { Register(this, rb::Duplicates::DestroyNewcomerBehaviour); }

}  // namespace ramblast

using ramblast::AchievementsManager;
REGISTER_BEHAVIOUR(AchievementsManager, Field("achievementsGrid", &AchievementsManager::achievementsGrid))
