/*
 * Reads the integer stored under `key` each frame and writes it to the Text on the same object, so
 * a changed balance appears without any notification; a missing key shows 0.
 */
#include "frontend/coin_balance_label.h"

#include "platform/core/registry.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/graphic.h"

namespace ramblast {

void CoinBalanceLabel::Update() {
  if (auto* label = GetComponent<rb::ui::Text>()) label->SetText(std::to_string(rb::PlayerPrefs::GetInt(key, 0)));
}

}  // namespace ramblast

using ramblast::CoinBalanceLabel;
REGISTER_BEHAVIOUR(CoinBalanceLabel, Field("key", &CoinBalanceLabel::key))
