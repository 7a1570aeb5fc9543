/*
 * Both behaviours act in OnEnable on whatever mode PlayerPrefsHandler::SelectedMode() gives at
 * that moment. ModeCaption turns the mode into a wording with WordingFor and sets it on the Text
 * of its own object; ShownInModes searches its list and deactivates its object when the mode is
 * missing.
 */
#include "level/mode_content.h"

#include <algorithm>

#include "level/level_type.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/registry.h"
#include "platform/ui/graphic.h"

namespace ramblast {

const std::string* ModeCaption::WordingFor(int mode) const {
  const std::string* w = nullptr;
  switch (static_cast<LevelType>(mode)) {
    case LevelType::ArcadeMode: w = &arcade; break;
    case LevelType::SurvivalMode: w = &survival; break;
    case LevelType::FreeMode: w = &free; break;
    case LevelType::CashMode: w = &coins; break;
    default: break;
  }
  // Unknown mode and empty wording both come back as null, so OnEnable needs a single test.
  return w && !w->empty() ? w : nullptr;
}

void ModeCaption::OnEnable() {
  auto* label = gameObject()->GetComponent<rb::ui::Text>();
  if (!label) return;
  if (const std::string* w = WordingFor(PlayerPrefsHandler::SelectedMode())) label->SetText(*w);
}

// An empty list matches no mode, so the object then hides in every one.
void ShownInModes::OnEnable() {
  if (std::find(modes.begin(), modes.end(), PlayerPrefsHandler::SelectedMode()) == modes.end())
    gameObject()->SetActive(false);
}

}  // namespace ramblast

using ramblast::ModeCaption;
using ramblast::ShownInModes;
REGISTER_BEHAVIOUR(ModeCaption, Field("arcade", &ModeCaption::arcade), Field("survival", &ModeCaption::survival),
                   Field("free", &ModeCaption::free), Field("coins", &ModeCaption::coins))
REGISTER_BEHAVIOUR(ShownInModes, Field("modes", &ShownInModes::modes))
