// The rewarded-video rewards that belong to the level: 2 skips the level, 3 pays the doubled win reward,
// 4 pays again the total the win panel counted up.
#include <charconv>
#include <string>

#include "level/game_controller.h"
#include "level/level_win_handler.h"
#include "persistence/data_container.h"
#include "platform/core/world.h"

namespace ramblast {

namespace {
constexpr int kLevelSkipReward = 2;
constexpr int kDoubleWinReward = 3;
constexpr int kWinPanelTotalReward = 4;

void PayWinPanelTotal() {
  rb::World* world = rb::World::Current();
  const LevelWinHandler* panel = world ? world->FindObjectOfType<LevelWinHandler>(true) : nullptr;
  if (!panel || !panel->totalRewardText) return;
  const std::string& text = panel->totalRewardText->GetText();
  int coins = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), coins);
  if (err != std::errc() || end != text.data() + text.size()) return;  // not a whole number: nothing to pay
  Data_Container::CoinsAddition(coins);
}

[[maybe_unused]] const bool registered =
    Data_Container::SetRewardGrant(kLevelSkipReward, [] {
      if (GameController* c = GameController::Instance()) c->LevelSkip();
    }) &&
    Data_Container::SetRewardGrant(kDoubleWinReward, [] {
      if (GameController* c = GameController::registered()) c->RewardedAdCallBack();
    }) &&
    Data_Container::SetRewardGrant(kWinPanelTotalReward, PayWinPanelTotal);
}  // namespace

}  // namespace ramblast
