/*
 * Checks the level lists once they are loaded and hands out their elements by number. With
 * levelButtons set, OnLoaded throws at the first list that does not fit the level panel or the
 * unlock thresholds. LevelsOfEnvironment picks a list and At picks an element from it; both answer
 * a number out of range with nullptr, so a caller has to test the result.
 */
#include "level/prefabs_container.h"

#include <algorithm>
#include <string>

#include "persistence/progress_rules.h"
#include "platform/core/content_error.h"
#include "platform/core/registry.h"
#include "platform/core/template.h"

namespace ramblast {

namespace {
// Indexed by environment number for the error texts, so the order must match the cases of
// LevelsOfEnvironment.
constexpr const char* kListNames[] = {"ENV_1_levels", "ENV_2_levels", "ENV_3_levels"};
// A higher count needs a further name above and a further case in LevelsOfEnvironment, because
// OnLoaded dereferences that result untested for each number below this one.
constexpr int kEnvironments = 3;
}  // namespace

// Progress opens through play: environment e + 1 opens when e has enough unlocked levels, and the unlocked
// count stops at the last level of its list, so every list but the last must hold that many levels. The
// modes open at counts of first-time completions, so the lists together must hold that many levels.
void PrefabsContainer::OnLoaded() {
  // Zero or less skips the survivalModeLevels and freeMode checks as well, not just those on the
  // lists.
  if (levelButtons <= 0) return;
  const std::string file = contentPath() + ": ";
  int completions = 0;
  for (int e = 0; e < kEnvironments; ++e) {
    const auto& list = *LevelsOfEnvironment(e);
    if (static_cast<int>(list.size()) != levelButtons)
      throw rb::ContentError(file + kListNames[e] + " holds " + std::to_string(list.size()) +
                             " levels; the level panel has " + std::to_string(levelButtons) + " buttons");
    for (size_t i = 0; i < list.size(); ++i)
      if (!list[i]) throw rb::ContentError(file + kListNames[e] + "[" + std::to_string(i) + "] names no template");
    const int opensNext = progress::kEnvironmentOpensAtUnlockedLevels;
    // The last environment has no successor to open, so it is exempt. If the threshold were 12, a
    // panel of 10 buttons with 10 levels would pass the size test above and still be refused here.
    if (e + 1 < kEnvironments && static_cast<int>(list.size()) < opensNext)
      throw rb::ContentError(file + kListNames[e] + " holds " + std::to_string(list.size()) + " levels; environment " +
                             std::to_string(e + 1) + " opens at " + std::to_string(opensNext) +
                             " unlocked levels, so it needs at least that many");
    completions += static_cast<int>(list.size());
  }
  // A total that reaches the largest threshold reaches the other two as well. Three lists of 10
  // levels give 30 completions, so a largest threshold of 30 passes and 31 throws.
  const int needed = std::max({progress::kSurvivalOpensAt, progress::kFreeOpensAt, progress::kCashOpensAt});
  if (completions < needed)
    throw rb::ContentError(file + "the level lists offer " + std::to_string(completions) +
                           " first-time completions; the last mode opens at " + std::to_string(needed));
  if (survivalModeLevels.size() != kEnvironments)
    throw rb::ContentError(file + "survivalModeLevels needs one level per environment (" +
                           std::to_string(kEnvironments) + "), not " + std::to_string(survivalModeLevels.size()));
  for (size_t i = 0; i < survivalModeLevels.size(); ++i)
    if (!survivalModeLevels[i])
      throw rb::ContentError(file + "survivalModeLevels[" + std::to_string(i) + "] names no template");
  if (!freeMode) throw rb::ContentError(file + "freeMode names no template");
}

const std::vector<rb::TemplateRef>* PrefabsContainer::LevelsOfEnvironment(int32_t environment) const {
  switch (environment) {
    case 0: return &ENV_1_levels;
    case 1: return &ENV_2_levels;
    case 2: return &ENV_3_levels;
    default: return nullptr;
  }
}

// In a list of 5, indices 0 to 4 reach an element, while -1 and 5 give nullptr. The sign is tested
// before the cast, so only values that fit size_t are converted.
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
    Field("levelButtons", &PrefabsContainer::levelButtons),
    Field("rewardsOnKill", &PrefabsContainer::rewardsOnKill))
