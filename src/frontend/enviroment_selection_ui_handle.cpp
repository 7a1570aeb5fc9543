/*
 * Works out the locks from stored progress whenever the panel is enabled, so progress made since
 * it was last shown is picked up without an event.
 */
#include "frontend/enviroment_selection_ui_handle.h"

#include "persistence/player_prefs_handler.h"
#include "platform/core/registry.h"

namespace ramblast {

void EnviromentSelectionUiHandle::OnEnable() { ApplyLocks(); }

void EnviromentSelectionUiHandle::ApplyLocks() {
  // Starts at 1 because environment 0 has no predecessor to wait for; its button is never touched
  // here.
  for (size_t i = 1; i < levelsCountTExt.size(); ++i) {
    // Environment 2 looks at environment 1: with 3 unlocked levels there it stays locked, at 4 it
    // opens.
    const bool open = PlayerPrefsHandler::GetSelectedUnlockedLevelWRTEnvFunc(static_cast<int>(i) - 1) >=
                      kOpensAtUnlockedLevels;
    if (i < environmentSelectionBtns.size() && environmentSelectionBtns[i])
      environmentSelectionBtns[i]->SetInteractable(open);
    if (i - 1 < lockImages.size() && lockImages[i - 1]) lockImages[i - 1]->SetActive(!open);
  }
}

}  // namespace ramblast

using ramblast::EnviromentSelectionUiHandle;
REGISTER_BEHAVIOUR(EnviromentSelectionUiHandle,
    Field("levelsCountTExt", &EnviromentSelectionUiHandle::levelsCountTExt),
    Field("environmentSelectionBtns", &EnviromentSelectionUiHandle::environmentSelectionBtns),
    Field("lockImages", &EnviromentSelectionUiHandle::lockImages))
