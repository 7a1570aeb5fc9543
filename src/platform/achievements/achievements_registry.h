#pragma once
// The registry of achievements, a content asset loaded by the name "Achievements"
// (content/assets/Achievements.json):
//
//   { "type": "AchievementsRegistry", "rewardKey": "Coins", "achievements": [
//       { "id": 1, "header": "First Blood", "description": "Destroy an enemy", "targetProgress": 1,
//         "rewardValue": 500 } ] }
//
// Identifiers and headers are unique, every target is at least 1 and no reward is negative; a registry
// that breaks one of these is refused with the achievement named. `rewardKey` is the store's integer
// that claimed rewards are paid into (none: claims pay nothing).
#include <memory>
#include <string>
#include <vector>

#include "platform/achievements/achievement_definition.h"
#include "platform/core/asset.h"

namespace rb {
class ContentLibrary;
}

namespace rb::achievements {

class AchievementsRegistry : public Asset {
 public:
  static constexpr const char* kName = "Achievements";

  std::string rewardKey;
  std::vector<AchievementDefinition> achievements;

  void OnLoaded() override;
  const AchievementDefinition* Find(int id) const;
  const AchievementDefinition* FindByHeader(const std::string& header) const;

  // The registry of this content, or null when it has none; throws ContentError when it is broken.
  static std::shared_ptr<AchievementsRegistry> Load(ContentLibrary& content);
};

}  // namespace rb::achievements
