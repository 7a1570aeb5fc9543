/*
 * Turns the stored unlocked count into button and glow states, records the level the player picks
 * and starts the game scene. The choice travels through PlayerPrefsHandler rather than a member:
 * SelectLevel writes it and Play reads it back. LevelExists guards the buttons, the choice and the
 * start against the environment stored at that moment, so the environment must be stored before
 * this panel is enabled.
 */
#include "frontend/level_selection_handler.h"

#include <algorithm>

#include "frontend/main_menu_controller.h"
#include "frontend/scene_loader.h"
#include "level/prefabs_container.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace ramblast {

namespace {

void Show(const rb::Ref<rb::GameObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}

// Null for an index outside the list, negative ones included, so lists shorter than
// totalNoOfLevels need no bounds checks at the call.
template <class V>
const typename V::value_type* At(const V& v, int i) {
  return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

bool LevelSelectionHandler::LevelExists(int levelNo) const {
  if (levelNo < 0) return false;
  if (!prefabsContainer) return true;
  const auto* list = prefabsContainer->LevelsOfEnvironment(PlayerPrefsHandler::SelectedEnvironment());
  // A null list counts as having no levels; with 10 entries, level 9 exists and level 10 does not.
  return list && static_cast<size_t>(levelNo) < list->size();
}

void LevelSelectionHandler::OnEnable() { ApplyLocks(); }

void LevelSelectionHandler::ApplyLocks() {
  const int u = PlayerPrefsHandler::SelectedUnlockedLevelWRTEnv();
  for (int i = 0; i < totalNoOfLevels; ++i) {
    if (const auto* b = At(levelsButtons, i); b && *b)
      if (auto* button = (*b)->GetComponent<rb::ui::Button>()) button->SetInteractable(i < u && LevelExists(i));
    // Every glow in range is cleared first, so that the one lit after the loop stands alone.
    if (const auto* g = At(glowImages_levelsButtons, i)) Show(*g, false);
  }
  // With 20 levels, u = 5 lights index 4 and u = 25 is capped to index 19; u = 0 gives -1, for
  // which At returns null, so nothing glows.
  if (const auto* g = At(glowImages_levelsButtons, std::min(u, totalNoOfLevels) - 1)) Show(*g, true);
}

void LevelSelectionHandler::SelectLevel(int levelNo) {
  if (!LevelExists(levelNo)) {
    rb::log::Error("level {} of environment {} does not exist: not selected", levelNo,
                   PlayerPrefsHandler::SelectedEnvironment());
    return;
  }
  PlayerPrefsHandler::SetSelectedLevelWRTEnv(levelNo);
  for (int i = 0; i < static_cast<int>(glowImages_levelsButtons.size()); ++i)
    Show(glowImages_levelsButtons[static_cast<size_t>(i)], i == levelNo);
  rb::log::Line("Selected Level" + std::to_string(levelNo));
}

void LevelSelectionHandler::Play() {
  const int level = PlayerPrefsHandler::SelectedLevelWRTEnv();
  if (!LevelExists(level)) {
    rb::log::Error("level {} of environment {} does not exist: nothing to play", level,
                   PlayerPrefsHandler::SelectedEnvironment());
    return;
  }
  // The menu and its loader are both optional: without them the scene still loads, with no loading
  // screen shown.
  if (MainMenuController* menu = MainMenuController::Instance())
    if (menu->sceneLoader) menu->sceneLoader->gameObject()->SetActive(true);
  world().LoadScene("GamePlay");
}

void LevelSelectionHandler::Back() {
  Show(previousPannel, true);
  gameObject()->SetActive(false);
}

}  // namespace ramblast

using ramblast::LevelSelectionHandler;
REGISTER_BEHAVIOUR(LevelSelectionHandler,
    Field("previousPannel", &LevelSelectionHandler::previousPannel),
    Field("levelsButtons", &LevelSelectionHandler::levelsButtons),
    Field("glowImages_levelsButtons", &LevelSelectionHandler::glowImages_levelsButtons),
    Field("totalNoOfLevels", &LevelSelectionHandler::totalNoOfLevels),
    Field("prefabsContainer", &LevelSelectionHandler::prefabsContainer),
    Op("SelectLevel", &LevelSelectionHandler::SelectLevel),
    Op("Play", &LevelSelectionHandler::Play),
    Op("Back", &LevelSelectionHandler::Back))
