/*
 * Forwards progress to the shared Achievements instance; the overloads differ in how they name the
 * achievement and where the count comes from.
 */
#include "rewards/progress_achievement_handle.h"

#include "platform/achievements/achievements.h"
#include "platform/core/registry.h"

namespace ramblast {

using rb::achievements::Achievements;

void ProgressAchievementHandle::AddProgress(const rb::achievements::AchievementDefinition& achievement) {
  Achievements::Instance().AddProgress(achievement, countProgress);
}

void ProgressAchievementHandle::AddProgress(std::string header) {
  Achievements::Instance().AddProgress(header, countProgress);
}

// This overwrites the authored count: with countProgress at 5, a call by identifier adds 1, and a
// later call by header then adds 1 instead of 5.
void ProgressAchievementHandle::AddProgress(int id) {
  countProgress = 1;
  Achievements::Instance().AddProgress(id, 1);
}

// Neither reads nor changes countProgress.
void ProgressAchievementHandle::AddProgress(int id, int count) { Achievements::Instance().AddProgress(id, count); }

}  // namespace ramblast

using ramblast::ProgressAchievementHandle;
using ramblast::ProgressCount;
using Definition = rb::achievements::AchievementDefinition;
// The casts pick one overload each, as the bare name would be ambiguous. The form with two
// integers is not registered; content reaches it through ProgressCount.
REGISTER_BEHAVIOUR(ProgressAchievementHandle,
    Field("countProgress", &ProgressAchievementHandle::countProgress),
    Op("AddProgress", static_cast<void (ProgressAchievementHandle::*)(int)>(&ProgressAchievementHandle::AddProgress)),
    Op("AddProgress",
       static_cast<void (ProgressAchievementHandle::*)(std::string)>(&ProgressAchievementHandle::AddProgress)),
    Op("AddProgress",
       static_cast<void (ProgressAchievementHandle::*)(ProgressCount)>(&ProgressAchievementHandle::AddProgress)),
    Op("AddProgress", static_cast<void (ProgressAchievementHandle::*)(const Definition&)>(
                          &ProgressAchievementHandle::AddProgress)))
