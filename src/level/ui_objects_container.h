#pragma once
// The level scene's registry of top-level panels and the driving-controls overlay. One per level scene;
// the same registration and lazy Instance() as GameObjectsContainer.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/singleton.h"

namespace ramblast {

class UiObjectsContainer : public rb::Behaviour, public rb::Singleton<UiObjectsContainer> {
 public:
  rb::Ref<rb::GameObject> pausePanel;
  rb::Ref<rb::GameObject> levelFailPanel;         // closed by the respawn action
  rb::Ref<rb::GameObject> respawnPanel;           // the respawn offer
  rb::Ref<rb::GameObject> rateusPanel;
  rb::Ref<rb::GameObject> loadingPanel;           // the loading screen, carrying its SceneLoader
  rb::Ref<rb::GameObject> vehicleControlsCanvas;  // the on-screen driving controls

  void Awake() override;
};

}  // namespace ramblast
