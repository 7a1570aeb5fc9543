#pragma once
// The level panel: every time it is shown, buttons 0..u-1 are open (u = the stored environment's unlocked
// count) and the newest open level glows; a level button stores its level for the stored environment;
// Play shows the menu's loading screen and loads "GamePlay". Opening the panel leaves the stored level as
// it was, so Play without a level button plays the level stored earlier.
//
// A level past the environment's list of levels in the content asset (`prefabsContainer`, when set) is
// never stored or played: its button stays locked, SelectLevel ignores it and Play refuses it with a log
// line, so a button and a list that disagree never build an empty level.
#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/selectable.h"

namespace ramblast {

class PrefabsContainer;

class LevelSelectionHandler : public rb::Behaviour {
 public:
  static constexpr int kDefaultLevelButtons = 20;

  rb::Ref<rb::GameObject> previousPannel;
  std::vector<rb::Ref<rb::GameObject>> levelsButtons;
  std::vector<rb::Ref<rb::GameObject>> glowImages_levelsButtons;
  int totalNoOfLevels = kDefaultLevelButtons;
  std::shared_ptr<PrefabsContainer> prefabsContainer;  // the level lists; not set: not checked

  void OnEnable() override;
  void ApplyLocks();
  void SelectLevel(int levelNo);
  void Play();
  void Back();

  // Whether the stored environment has a level `levelNo` (always, when the lists are not known).
  bool LevelExists(int levelNo) const;
};

}  // namespace ramblast
