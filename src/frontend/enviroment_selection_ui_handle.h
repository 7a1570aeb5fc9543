#pragma once
// The environment panel's locks, every time the panel is shown: environment i (from 1) opens once the
// environment before it has 4 or more unlocked levels (three won). Environment 0 is always open.
// `levelsCountTExt` (one label per environment) gives the number of environments handled.
#include <vector>

#include "persistence/progress_rules.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace ramblast {

class EnviromentSelectionUiHandle : public rb::Behaviour {
 public:
  static constexpr int kOpensAtUnlockedLevels = progress::kEnvironmentOpensAtUnlockedLevels;

  std::vector<rb::Ref<rb::ui::Text>> levelsCountTExt;
  std::vector<rb::Ref<rb::ui::Button>> environmentSelectionBtns;
  std::vector<rb::Ref<rb::GameObject>> lockImages;  // entry k locks environment k + 1

  void OnEnable() override;
  void ApplyLocks();
};

}  // namespace ramblast
