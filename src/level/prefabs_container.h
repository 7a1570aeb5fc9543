#pragma once
// The content asset that lists the templates the level scene builds from: the player vehicles and the
// level templates of every environment and mode (content/assets/PrefabsContainer.json).
#include <cstdint>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/field_codec.h"

namespace ramblast {

class PrefabsContainer : public rb::Asset {
 public:
  std::vector<rb::TemplateRef> playerPrefabs;      // by the stored vehicle number
  std::vector<rb::TemplateRef> ENV_1_levels;       // levels of environment 0 (arcade and coins modes)
  std::vector<rb::TemplateRef> ENV_2_levels;       // environment 1
  std::vector<rb::TemplateRef> ENV_3_levels;       // environment 2
  std::vector<rb::TemplateRef> survivalModeLevels; // one per environment
  rb::TemplateRef freeMode;                        // the free-mode level
  // The level panel's button count. When set (the game's own content), every environment's list must hold
  // exactly that many levels and the lists must let progress open everything; test content leaves it 0.
  int32_t levelButtons = 0;
  std::vector<rb::TemplateRef> rewardsOnKill;      // pickups one of which may drop where an enemy dies

  // With `levelButtons` set, lists that do not fit the panel or would keep a lock shut for good are refused
  // when the content loads (a ContentError naming the list and what it lacks).
  void OnLoaded() override;

  // The level list of environment 0, 1 or 2; nullptr for any other number.
  const std::vector<rb::TemplateRef>* LevelsOfEnvironment(int32_t environment) const;
  // Element `index` of a list, or nullptr when the index lies outside it.
  static const rb::Template* At(const std::vector<rb::TemplateRef>& list, int32_t index);
};

}  // namespace ramblast
