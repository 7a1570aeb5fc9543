/*
 * Runs a chain of timed prizes: it shows the countdown, and on a claim it records, pays and
 * announces the prize. The stored record is loaded afresh on each refresh and claim, so the panel
 * keeps no copy of the state. Start must stamp the first wait before the countdown means anything;
 * Update then repeats the same refresh every frame.
 */
#include "platform/daily/timed_reward_panel.h"

#include <algorithm>
#include <limits>

#include "platform/audio/audio_system.h"
#include "platform/core/registry.h"
#include "platform/daily/countdown_text.h"
#include "platform/daily/daily_callbacks.h"
#include "platform/daily/daily_record.h"
#include "platform/services/utc_clock.h"
#include "platform/store/player_prefs.h"

namespace rb::daily {

std::vector<int64_t> TimedRewardPanel::Waits() const {
  std::vector<int64_t> waits;
  for (const TimedPrize& p : prizes) waits.push_back(p.waitSeconds);
  // With no prizes there is still one wait of 0, so the array handed on is not empty. Its index 0
  // then has no prize behind it, which is why Refresh and Claim compare the index with
  // prizes.size().
  if (waits.empty()) waits.push_back(0);
  return waits;
}

void TimedRewardPanel::Start() {
  if (claimButton) claimButton->onClick.AddListener([this] { Claim(); });
  // The first wait begins the first time the package runs.
  TimedRecord record = LoadTimed();
  // Zero means that no wait has begun. The stamp is saved at once, so later runs count from the
  // same moment.
  if (!record.waitStart) {
    record.waitStart = UtcClock::UnixSeconds();
    SaveTimed(record);
  }
  FollowShownWith();
  Refresh();
}

void TimedRewardPanel::Update() {
  FollowShownWith();
  Refresh();
}

void TimedRewardPanel::FollowShownWith() {
  if (!badge || !shownWith) return;
  const bool shown = shownWith->activeInHierarchy();
  if (badge->activeSelf() != shown) badge->SetActive(shown);
}

void TimedRewardPanel::Refresh() {
  const auto waits = Waits();
  const TimedView view = ViewOf(LoadTimed(), waits.data(), static_cast<int>(waits.size()), UtcClock::UnixSeconds());
  if (timerText) timerText->SetText(view.claimable ? readyText : CountdownText(view.secondsLeft));
  if (prizeText && view.index < static_cast<int>(prizes.size())) prizeText->SetText(prizes[view.index].text);
  if (claimButton) claimButton->SetInteractable(view.claimable);
}

void TimedRewardPanel::Claim() {
  const auto waits = Waits();
  TimedRecord record = LoadTimed();
  const auto index = ClaimTimed(record, waits.data(), static_cast<int>(waits.size()), UtcClock::UnixSeconds());
  // Without an index nothing is saved, paid or announced, so a call before the wait is over
  // changes nothing.
  if (!index) return;
  SaveTimed(record);
  const TimedPrize* prize = *index < static_cast<int>(prizes.size()) ? &prizes[*index] : nullptr;
  if (prize && !rewardKey.empty() && prize->amount != 0) {
    // The sum is made in 64 bits, since 2147483600 + 500 would overflow 32; the clamp then stores
    // 2147483647.
    const int64_t sum = static_cast<int64_t>(PlayerPrefs::GetInt(rewardKey, 0)) + prize->amount;
    PlayerPrefs::SetInt(rewardKey, static_cast<int32_t>(std::clamp<int64_t>(
                                       sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
  }
  NotifyTimedRewardClaimed(*index);
  if (!claimSound.empty()) Audio().PlaySfx(claimSound);
  if (claimedText && prize) claimedText->SetText(prize->text);
  if (claimedPanel) claimedPanel->SetActive(true);
  Refresh();
}

void TimedRewardPanel::CloseClaimedPanel() {
  if (claimedPanel) claimedPanel->SetActive(false);
}

}  // namespace rb::daily

using rb::daily::TimedRewardPanel;
REGISTER_BEHAVIOUR(TimedRewardPanel,
    Field("prizes", &TimedRewardPanel::prizes),
    Field("rewardKey", &TimedRewardPanel::rewardKey),
    Field("timerText", &TimedRewardPanel::timerText),
    Field("prizeText", &TimedRewardPanel::prizeText),
    Field("claimButton", &TimedRewardPanel::claimButton),
    Field("claimedPanel", &TimedRewardPanel::claimedPanel),
    Field("claimedText", &TimedRewardPanel::claimedText),
    Field("badge", &TimedRewardPanel::badge),
    Field("shownWith", &TimedRewardPanel::shownWith),
    Field("readyText", &TimedRewardPanel::readyText),
    Field("claimSound", &TimedRewardPanel::claimSound),
    Op("Claim", &TimedRewardPanel::Claim),
    Op("CloseClaimedPanel", &TimedRewardPanel::CloseClaimedPanel))
