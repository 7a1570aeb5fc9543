// The calendar's panel and the timed rewards' panel on a real world and store: tiles built from the
// template, a claim recorded under the package's keys and reported to the game before the panel shows it,
// the panel closing itself with nothing to claim, and a timed prize paid exactly once.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/daily/daily_callbacks.h"
#include "platform/services/utc_clock.h"
#include "platform/daily/daily_record.h"
#include "platform/daily/daily_reward_calendar.h"
#include "platform/daily/timed_reward_panel.h"
#include "platform/store/kv_store.h"
#include "platform/store/store_system.h"
#include "platform/ui/ui_test_support.h"

using namespace rb;
using namespace rb::daily;

namespace {

constexpr int64_t kJan1 = 1767225600;  // 2026-01-01 00:00:00 UTC
constexpr int64_t kDay = kSecondsPerDay;

RunOptions Fixture() {
  RunOptions o;
  o.contentDir = std::string(RAMBLAST_TEST_DATA) + "/platform/daily/fixtures/content";
  return o;
}

// Member order matters: the store is installed into the world, so w has to be built first. The
// clock is fixed at 10:00 UTC, from which the countdowns expected below are worked out.
struct Panels : ::testing::Test {
  ui::test::UiWorld w{Fixture()};
  KeyValueStore& store = StoreSystem::Install(w.world, "")->store();
  rb::UtcClock::ScopedFixed clock{kJan1 + 10 * 3600};
  std::vector<std::string> heard;

  Panels() {
    // Both callbacks capture this fixture, so the destructor has to clear them, or they would
    // outlive it and point to a destroyed object.
    SetCallbacks([this](int day) { heard.push_back("day " + std::to_string(day)); },
                 [this](int index) { heard.push_back("timed " + std::to_string(index)); });
  }
  ~Panels() override { SetCallbacks(nullptr, nullptr); }

  DailyRewardCalendar* MakeCalendar(bool active = true) {
    GameObject* canvas = w.MakeCanvas();
    GameObject* panel = w.MakePanel("Daily", canvas);
    // The panel stays inactive while the calendar is filled in, so the component does not wake
    // before its prizes, tile parent and template are set.
    panel->SetActive(false);
    auto* cal = panel->AddComponent<DailyRewardCalendar>();
    // The number of prizes sets the number of tiles, and so a round of seven days.
    for (const char* text : {"5 000", "10 000", "NEW CAR", "15 000", "20 000", "50 000", "TWO CARS"})
      cal->prizes.push_back({text, "COINS", nullptr, {1, 1, 1, 1}});
    cal->tilesParent = w.MakePanel("Tiles", panel);
    cal->tileTemplate = w.world.content().LoadTemplate("templates/tile.json");
    auto* status = w.world.CreateObject("Status", panel);
    cal->statusText = status->AddComponent<ui::Text>();
    if (active) panel->SetActive(true);
    return cal;
  }
  // Reads the part's own flag and not its parents', so it also answers for a tile on a panel that
  // has closed. The part must exist in the template, since the result of FindChild is used
  // unchecked.
  static bool Shown(GameObject* tile, const char* part) { return tile->FindChild(part)->activeSelf(); }
};

TEST_F(Panels, TheCalendarClaimsTodaysTileOnceAndTellsTheGameFirst) {
  DailyRewardCalendar* cal = MakeCalendar();
  w.Frame();
  ASSERT_EQ(cal->tiles().size(), 7u);
  GameObject* first = cal->tiles()[0].get();
  EXPECT_EQ(first->FindChild("Day")->GetComponent<ui::Text>()->GetText(), "DAY 1");
  EXPECT_EQ(cal->tiles()[2]->FindChild("Prize")->GetComponent<ui::Text>()->GetText(), "NEW CAR");
  EXPECT_TRUE(Shown(first, "Today"));
  EXPECT_FALSE(Shown(cal->tiles()[1].get(), "Today"));
  EXPECT_FALSE(cal->tiles()[1]->GetComponent<ui::Button>()->IsInteractable()) << "only today's tile claims";
  EXPECT_EQ(cal->statusText->GetText(), cal->readyText);

  // Starts as true so that the check after the click passes only if the callback really ran and
  // saw the tile unclaimed.
  bool claimedShownAtCallback = true;
  // This replaces the fixture's callback, so it has to add to heard itself for the later checks.
  SetCallbacks([&](int day) {
    heard.push_back("day " + std::to_string(day));
    claimedShownAtCallback = Shown(first, "Claimed");
    EXPECT_EQ(store.GetInt(key::kClaimedDays), day) << "the claim is recorded before the game credits it";
  }, nullptr);
  EXPECT_TRUE(first->GetComponent<ui::Button>()->Click());
  EXPECT_FALSE(claimedShownAtCallback) << "the game hears of the claim before the panel shows it";
  EXPECT_TRUE(Shown(first, "Claimed"));
  EXPECT_FALSE(Shown(first, "Today"));
  EXPECT_EQ(store.GetInt(key::kLastClaimDay), UtcDayOf(kJan1));
  w.Frame();
  // From 10:00 to the next UTC midnight is 14 hours.
  EXPECT_EQ(cal->statusText->GetText(), cal->waitText + "14:00:00");

  EXPECT_FALSE(first->GetComponent<ui::Button>()->Click()) << "claimed: no longer interactable";
  // Calling Claim directly goes round the button, so the stored record has to refuse the second
  // claim too.
  cal->Claim();
  EXPECT_EQ(heard, std::vector<std::string>{"day 1"});

  // The claim made five days back must neither pay nor change the record. If it did, heard would
  // hold an extra entry at the end.
  clock.Set(kJan1 - 5 * kDay);  // set back
  w.Frame();
  cal->Claim();
  clock.Set(kJan1 + kDay + 1);  // the next day
  w.Frame();
  EXPECT_TRUE(Shown(cal->tiles()[1].get(), "Today")) << "the panel follows midnight while it is open";
  cal->Claim();
  EXPECT_EQ(heard, (std::vector<std::string>{"day 1", "day 2"}));
}

TEST_F(Panels, ShownWithNothingToClaimTheCalendarClosesBeforeItIsDrawn) {
  // The store is filled before the calendar exists, so the panel meets a day already claimed the
  // first time it is shown.
  store.SetInt(key::kClaimedDays, 3);
  store.SetInt(key::kLastClaimDay, static_cast<int>(UtcDayOf(kJan1)));
  DailyRewardCalendar* cal = MakeCalendar();
  w.Frame();
  EXPECT_FALSE(cal->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(cal->tiles()[2].get(), "Claimed"));

  // One day on, a claim is open again, so the reactivated panel stays up. Three days are claimed,
  // which makes the fourth tile, index 3, today's.
  clock.Advance(std::chrono::seconds(kDay));
  cal->gameObject()->SetActive(true);
  w.Frame();
  EXPECT_TRUE(cal->gameObject()->activeSelf()) << "day 4 is ready";
  EXPECT_TRUE(Shown(cal->tiles()[3].get(), "Today"));
}

TEST_F(Panels, ATimedPrizeIsPaidOnceAndReportedByIndex) {
  GameObject* canvas = w.MakeCanvas();
  GameObject* root = w.MakePanel("Timed", canvas);
  auto* timed = root->AddComponent<TimedRewardPanel>();
  // Each prize gives its wait in seconds, its label and the amount added under rewardKey: 600
  // seconds show as 00:10:00, and 500 coins are paid.
  timed->prizes = {{600, "500 COINS", 500}, {3600, "2 000 COINS", 2000}};
  timed->rewardKey = "Coins";
  timed->timerText = w.world.CreateObject("Timer", root)->AddComponent<ui::Text>();
  timed->claimButton = w.MakeButton("Claim", root, {640, 100});
  timed->claimedPanel = w.world.CreateObject("Won", root);
  timed->claimedPanel->SetActive(false);
  store.SetInt("Coins", 100);
  w.Frame();
  // The start is stored as seconds since kStoredEpoch, not as plain Unix time, so anything
  // comparing the stored value must subtract that epoch.
  EXPECT_EQ(store.GetInt(key::kTimedWaitStart), kJan1 + 10 * 3600 - kStoredEpoch) << "the first wait starts";
  EXPECT_EQ(timed->timerText->GetText(), "00:10:00");
  EXPECT_FALSE(timed->claimButton->Click());

  clock.Advance(std::chrono::seconds(600));
  w.Frame();
  EXPECT_EQ(timed->timerText->GetText(), timed->readyText);
  EXPECT_TRUE(timed->claimButton->Click());
  // The second click and the direct Claim both come after the wait was restarted, so the balance
  // ends at 100 + 500 = 600 and heard holds one entry.
  EXPECT_FALSE(timed->claimButton->Click());
  timed->Claim();
  EXPECT_EQ(store.GetInt("Coins"), 600);
  EXPECT_TRUE(timed->claimedPanel->activeSelf());
  EXPECT_EQ(heard, std::vector<std::string>{"timed 0"});
  EXPECT_EQ(store.GetInt(key::kTimedIndex), 1);

  clock.Set(kJan1);  // set back: the second prize waits longer, never less
  w.Frame();
  // The second wait began with the claim at 10:10 and lasts an hour, so it ends at 11:10. Seen
  // from midnight, that is 11 hours and 10 minutes away.
  EXPECT_EQ(timed->timerText->GetText(), "11:10:00");
}

// The badge goes with the panel it is shown with: hidden while that panel is, back when it returns.
TEST_F(Panels, TheTimedBadgeShowsOnlyWithItsPanel) {
  GameObject* canvas = w.MakeCanvas();
  GameObject* menu = w.MakePanel("Menu", canvas);
  GameObject* root = w.MakePanel("Timed", canvas);
  auto* timed = root->AddComponent<TimedRewardPanel>();
  timed->prizes = {{600, "500 COINS", 500}};
  timed->badge = w.MakePanel("Badge", root);
  // The menu is a sibling of the timed panel, not its parent, so hiding it does not hide the badge
  // by itself. The panel has to switch the badge, which is checked after a frame has run.
  timed->shownWith = menu;
  w.Frame();
  EXPECT_TRUE(timed->badge->activeSelf());
  menu->SetActive(false);
  w.Frame();
  EXPECT_FALSE(timed->badge->activeSelf());
  menu->SetActive(true);
  w.Frame();
  EXPECT_TRUE(timed->badge->activeSelf());
}

}  // namespace
