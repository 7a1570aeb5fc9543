/*
 * Counts the win panel's rewards up on its labels and pays them into the stored coins. Enabling
 * the panel starts CountUp(), which ends in Pay(); SettleCountUp() stops the routine and goes to
 * Pay() directly. counting_ ties the two paths together: it is true from enabling until payment,
 * and AnyCounting() reads it to hold back the level's result.
 */
#include "level/level_win_handler.h"

#include <cmath>
#include <string>

#include "frontend/number_text.h"
#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/level_result.h"
#include "persistence/player_prefs_handler.h"
#include "persistence/pref_keys.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace ramblast {

void LevelWinHandler::OnEnable() {
  for (const auto* label : {&killsRewardText, &levelCompleteRewardText, &totalRewardText, &twoXRewardText})
    SetText(*label, "0");
  counting_ = true;
  // -1 marks the kills as not read yet, so each enabling takes a fresh count.
  kills_ = -1;
  countUp_ = StartRoutine(CountUp());
}

// About two frames: twice the game time of the last frame (the next frame when time stands still).
rb::detail::WaitAwaiter LevelWinHandler::Step() const { return rb::WaitForSeconds(2.0f * time().deltaTime()); }

// The first call fixes the number, so kills made during the count-up change neither the labels nor
// the payout.
int LevelWinHandler::Kills() {
  if (kills_ < 0) {
    const GameStateHandler* state = GameStateHandler::Instance();
    kills_ = state ? state->enemiesKilled : 0;
  }
  return kills_;
}

rb::Routine LevelWinHandler::CountUp() {
  co_await rb::WaitForEndOfFrame();
  for (const auto& b : buttonsToDisable) SetShown(b, false);
  const int kills = Kills();
  // One step of waiting per kill, with the labels still at 0.
  for (int i = 0; i < kills; ++i) co_await Step();

  const int32_t killReward = kills * oneEnemiesKillReward;
  const int32_t total = AddCounter(killReward, levelCompleteReward);
  struct Counter {
    const rb::Ref<rb::ui::Text>* label;
    int32_t value;
  };
  const Counter counters[] = {
      {&killsRewardText, killReward}, {&levelCompleteRewardText, levelCompleteReward}, {&totalRewardText, total}};
  for (const Counter& c : counters) {
    // Fractional steps of a twentieth; the labels show the whole part. A reward of 0 shows at once.
    const float target = static_cast<float>(c.value);
    // For a reward of 100 the step is 5: the label runs 0, 5, 10 up to 95, and the line after the
    // loop writes the exact 100. For 10 the step is 0.5, so each whole number shows twice.
    const float step = target / 20.0f;
    for (float v = 0; v < target; v += step) {
      SetText(*c.label, std::to_string(static_cast<int64_t>(v)));
      co_await Step();
    }
    SetText(*c.label, std::to_string(c.value));
  }
  Pay();
}

// Works the amounts out again instead of taking them from CountUp(), because SettleCountUp() may
// have stopped that routine before they existed. It also writes the final labels, which a stopped
// count leaves part way.
void LevelWinHandler::Pay() {
  if (!counting_) return;
  // Lowered before the payment, so a second call pays nothing, and before the settled check at the
  // end, which would otherwise still find this panel counting.
  counting_ = false;
  const int32_t killReward = Kills() * oneEnemiesKillReward;
  const int32_t total = AddCounter(killReward, levelCompleteReward);
  SetText(killsRewardText, std::to_string(killReward));
  SetText(levelCompleteRewardText, std::to_string(levelCompleteReward));
  SetText(totalRewardText, std::to_string(total));
  for (const auto& b : buttonsToDisable) SetShown(b, true);
  PlayerPrefsHandler::SetCoins(AddCounter(PlayerPrefsHandler::Coins(), total));
  // Shows the doubled amount only; the coins stored above are the single total.
  SetText(twoXRewardText, FloatText(2.0f * static_cast<float>(total)));
  EndRunIfLevelResultSettled(world());
}

void LevelWinHandler::SettleCountUp() {
  if (!counting_ || !isActiveAndEnabled()) return;
  // The routine has to stop first, or it would go on writing partial values over the final labels.
  StopRoutine(countUp_);
  Pay();
}

void LevelWinHandler::SettleAll(rb::World& world) {
  for (LevelWinHandler* h : world.FindObjectsOfType<LevelWinHandler>()) h->SettleCountUp();
}

bool LevelWinHandler::AnyCounting(rb::World& world) {
  for (const LevelWinHandler* h : world.FindObjectsOfType<LevelWinHandler>())
    if (h->counting()) return true;
  return false;
}

}  // namespace ramblast

using ramblast::LevelWinHandler;
REGISTER_BEHAVIOUR(LevelWinHandler,
    Field("oneEnemiesKillReward", &LevelWinHandler::oneEnemiesKillReward),
    Field("levelCompleteReward", &LevelWinHandler::levelCompleteReward),
    Field("killsRewardText", &LevelWinHandler::killsRewardText),
    Field("levelCompleteRewardText", &LevelWinHandler::levelCompleteRewardText),
    Field("totalRewardText", &LevelWinHandler::totalRewardText),
    Field("twoXRewardText", &LevelWinHandler::twoXRewardText),
    Field("buttonsToDisable", &LevelWinHandler::buttonsToDisable))
