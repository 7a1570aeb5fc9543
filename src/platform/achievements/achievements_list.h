#pragma once
// The achievements list: one row per achievement of the registry, built from `rowTemplate` under the grid
// the game names (SetGridProvider; this object itself when it names none) and laid out in `columns`. The
// package sets each row's identifier and animation state and fills its header, state ("12 / 50",
// "UNLOCKED", "CLAIMED"), reward ("+500"), icon and progress bar, and refreshes them every time the list is
// shown and on each unlock or claim. A row's claim button first has the package pay the reward (once:
// see Achievements::Claim); the row's own handling follows.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"
#include "platform/core/object.h"

namespace rb::achievements {

class AchievementRow;

class AchievementsList : public Behaviour {
 public:
  using GridProvider = std::function<GameObject*()>;
  // Where rows go; installed by the game at program start.
  static bool SetGridProvider(GridProvider provider);

  TemplateRef rowTemplate;
  int columns = 3;
  glm::vec2 rowSize{380, 110};
  glm::vec2 spacing{16, 14};
  std::string unlockedText = "UNLOCKED";
  std::string claimedText = "CLAIMED";
  std::string rewardPrefix = "+";

  void OnEnable() override;
  void OnDisable() override;
  // ---- operations ----
  void Open() { gameObject()->SetActive(true); }
  void Close() { gameObject()->SetActive(false); }
  void OnDestroy() override;

  // The rows built, in the registry's order.
  const std::vector<Ref<GameObject>>& rows() const { return rows_; }
  void Refresh();

 private:
  void Build();
  void Unsubscribe();

  std::vector<Ref<GameObject>> rows_;
  int unlockListener_ = 0;
  int claimListener_ = 0;
};

// The row behaviour on a row object, or nullptr.
AchievementRow* RowOf(GameObject& row);

}  // namespace rb::achievements
