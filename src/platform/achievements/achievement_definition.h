#pragma once
// One achievement as content describes it (assets/Achievements.json): its identifier, its header (also a
// name progress can be reported by), a line on how to earn it, the icons shown locked and unlocked, the
// progress that unlocks it and the reward its claim pays.
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/field_codec.h"
#include "platform/ui/sprite.h"

namespace rb::achievements {

struct AchievementDefinition {
  int id = 0;
  std::string header;
  std::string description;
  ui::SpriteRef lockedIcon;
  ui::SpriteRef unlockedIcon;
  glm::vec4 lockedColor{0.45f, 0.47f, 0.52f, 1};   // the icon's tint while locked
  glm::vec4 unlockedColor{1, 0.8f, 0.25f, 1};
  int targetProgress = 1;
  int rewardValue = 0;
};

}  // namespace rb::achievements

RB_STRUCT(rb::achievements::AchievementDefinition,
          rb::Field("id", &rb::achievements::AchievementDefinition::id),
          rb::Field("header", &rb::achievements::AchievementDefinition::header),
          rb::Field("description", &rb::achievements::AchievementDefinition::description),
          rb::Field("lockedIcon", &rb::achievements::AchievementDefinition::lockedIcon),
          rb::Field("unlockedIcon", &rb::achievements::AchievementDefinition::unlockedIcon),
          rb::Field("lockedColor", &rb::achievements::AchievementDefinition::lockedColor),
          rb::Field("unlockedColor", &rb::achievements::AchievementDefinition::unlockedColor),
          rb::Field("targetProgress", &rb::achievements::AchievementDefinition::targetProgress),
          rb::Field("rewardValue", &rb::achievements::AchievementDefinition::rewardValue))
