/*
 * Runs the calendar panel: it builds the day tiles, shows which are claimed and which one is due,
 * and takes claims from a tile or the claim button. Each refresh loads the record and works out
 * the view again, so a new UTC day shows while the panel is open. The values last shown are kept,
 * both to skip needless tile updates and to check tile clicks.
 */
#include "platform/daily/daily_reward_calendar.h"

#include "platform/audio/audio_system.h"
#include "platform/core/registry.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/daily/countdown_text.h"
#include "platform/daily/daily_callbacks.h"
#include "platform/services/utc_clock.h"
#include "platform/daily/daily_record.h"
#include "platform/daily/tile_parts.h"

namespace rb::daily {

void DailyRewardCalendar::Start() {
  // Added here because OnEnable runs again at each enabling and would pile up listeners.
  if (claimButton) claimButton->onClick.AddListener([this] { Claim(); });
}

void DailyRewardCalendar::OnEnable() {
  BuildTiles();
  // No view holds -1, so the following refresh cannot match and updates every tile, new ones
  // included.
  shownClaimable_ = shownClaimed_ = -1;
  Refresh();
  closeCheck_ = closeWhenNothingToClaim;
}

void DailyRewardCalendar::Update() {
  if (closeCheck_) {
    // The check is made once per enabling, so a panel that stays open is not closed by it later.
    closeCheck_ = false;
    if (shownClaimable_ == 0) {
      Close();
      return;
    }
  }
  Refresh();
}

void DailyRewardCalendar::BuildTiles() {
  // Tiles are built once and reused when the panel is enabled again.
  if (!tiles_.empty() || !tileTemplate || !tilesParent) return;
  for (int i = 0; i < length(); ++i) {
    GameObject* tile = world().Instantiate(*tileTemplate, tilesParent.get());
    tile->name = "Day " + std::to_string(i + 1);
    PlaceInGrid(*tile, i, length(), columns, tileSize, spacing);
    SetPartText(*tile, "Day", dayLabel + std::to_string(i + 1));
    // A day without a prize entry keeps the template's own prize text, caption and icon.
    if (i < static_cast<int>(prizes.size())) {
      const DailyPrize& p = prizes[i];
      SetPartText(*tile, "Prize", p.text);
      SetPartText(*tile, "Caption", p.caption);
      if (auto* icon = PartOf<ui::Image>(*tile, "Icon")) {
        if (p.icon) icon->SetSprite(p.icon);
        icon->SetColor(p.color);
      }
    }
    if (auto* button = tile->GetComponent<ui::Button>()) {
      const int day = i + 1;
      button->onClick.AddListener([this, day] {
        // Claim takes no day and grants whichever is due, so without this test a click on tile 5
        // could claim day 3.
        if (shownClaimable_ == day) Claim();
      });
    }
    tiles_.emplace_back(tile);
  }
}

void DailyRewardCalendar::Refresh() {
  const int64_t now = UtcClock::UnixSeconds();
  const CalendarView view = ViewOf(LoadCalendar(), length(), now);
  if (statusText)
    statusText->SetText(view.claimableDay ? readyText : waitText + CountdownText(view.secondsToNextDay));
  // The status text is set before this return because the countdown changes each second, while the
  // tiles change only with the view.
  if (view.claimableDay == shownClaimable_ && view.claimedTiles == shownClaimed_) return;
  shownClaimable_ = view.claimableDay;
  shownClaimed_ = view.claimedTiles;
  for (size_t i = 0; i < tiles_.size(); ++i) {
    GameObject* tile = tiles_[i].get();
    if (!tile) continue;
    const int day = static_cast<int>(i) + 1;
    ShowPart(*tile, "Claimed", day <= view.claimedTiles);
    // When nothing can be claimed claimableDay is 0, which matches no tile, as days count from 1.
    ShowPart(*tile, "Today", day == view.claimableDay);
    if (auto* button = tile->GetComponent<ui::Button>()) button->SetInteractable(day == view.claimableDay);
  }
  if (claimButton) claimButton->SetInteractable(view.claimableDay != 0);
}

void DailyRewardCalendar::Claim() {
  CalendarRecord record = LoadCalendar();
  // The rule is asked again on the stored record, so a second click on the same day ends here
  // without another callback.
  const auto day = ClaimDay(record, length(), UtcClock::UnixSeconds());
  if (!day) return;
  // Saved before the callback runs, so game code that calls Claim from it finds the day already
  // taken.
  SaveCalendar(record);
  NotifyDayClaimed(*day);
  if (!claimSound.empty()) Audio().PlaySfx(claimSound);
  // Nothing is left to claim now, so a check still pending would close the panel at the next
  // Update.
  closeCheck_ = false;
  Refresh();
}

void DailyRewardCalendar::Open() {
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  // Cleared after SetActive, since OnEnable sets the flag; a panel opened this way stays open even
  // with nothing to claim.
  closeCheck_ = false;
}

void DailyRewardCalendar::Close() {
  if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

}  // namespace rb::daily

using rb::daily::DailyRewardCalendar;
// The registered names are separate strings, so renaming a member does not change the name it is
// registered under.
REGISTER_BEHAVIOUR(DailyRewardCalendar,
    Field("prizes", &DailyRewardCalendar::prizes),
    Field("tilesParent", &DailyRewardCalendar::tilesParent),
    Field("tileTemplate", &DailyRewardCalendar::tileTemplate),
    Field("columns", &DailyRewardCalendar::columns),
    Field("tileSize", &DailyRewardCalendar::tileSize),
    Field("spacing", &DailyRewardCalendar::spacing),
    Field("claimButton", &DailyRewardCalendar::claimButton),
    Field("statusText", &DailyRewardCalendar::statusText),
    Field("dayLabel", &DailyRewardCalendar::dayLabel),
    Field("readyText", &DailyRewardCalendar::readyText),
    Field("waitText", &DailyRewardCalendar::waitText),
    Field("claimSound", &DailyRewardCalendar::claimSound),
    Field("closeWhenNothingToClaim", &DailyRewardCalendar::closeWhenNothingToClaim),
    Op("Claim", &DailyRewardCalendar::Claim),
    Op("Open", &DailyRewardCalendar::Open),
    Op("Close", &DailyRewardCalendar::Close))
