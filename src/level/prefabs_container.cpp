#include "level/prefabs_container.h"

#include "platform/core/registry.h"
#include "platform/core/template.h"

namespace ramblast {

const std::vector<rb::TemplateRef>* PrefabsContainer::LevelsOfEnvironment(int32_t environment) const {
  switch (environment) {
    case 0: return &ENV_1_levels;
    case 1: return &ENV_2_levels;
    case 2: return &ENV_3_levels;
    default: return nullptr;
  }
}

const rb::Template* PrefabsContainer::At(const std::vector<rb::TemplateRef>& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)].get();
}

}  // namespace ramblast

using ramblast::PrefabsContainer;
REGISTER_ASSET(PrefabsContainer,
    Field("playerPrefabs", &PrefabsContainer::playerPrefabs),
    Field("ENV_1_levels", &PrefabsContainer::ENV_1_levels),
    Field("ENV_2_levels", &PrefabsContainer::ENV_2_levels),
    Field("ENV_3_levels", &PrefabsContainer::ENV_3_levels),
    Field("survivalModeLevels", &PrefabsContainer::survivalModeLevels),
    Field("freeMode", &PrefabsContainer::freeMode),
    Field("rewardsOnKill", &PrefabsContainer::rewardsOnKill))
