// What a claimed calendar day credits, straight and through the calendar's panel: coins, the vehicle
// flags, nothing for other days or for timed rewards.
#include <gtest/gtest.h>

#include "persistence/data_container.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/log.h"
#include "platform/daily/daily_callbacks.h"
#include "platform/services/utc_clock.h"
#include "platform/daily/daily_record.h"
#include "platform/daily/daily_reward_calendar.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "../persistence/prefs_fixture.h"
#include "support/error_lines.h"

using namespace ramblast;
using ramblast::test::PrefsTest;

namespace {

// The credit logs every claimed day at error level, as the diagnostics ask.
constexpr const char* kClaimLine = "Dialy reward call back day : ";

// One claim to try: the day, the coins before and after it, and which of the two vehicle flags it
// must set.
struct Credit {
  int day;
  int coinsBefore;
  int coinsAfter;
  bool vehicle22, vehicle13;
};

TEST_F(PrefsTest, EachClaimedDayCreditsItsRowOfThePrizeTable) {
  rb::test::ExpectErrorLine(kClaimLine);
  // Coins are added to the balance, so day 2 turns 5000 into 15000. Day 3 pays no coins and sets
  // only flag 22, and day 7 pays 20000 and sets both flags. Days outside 1 to 7, here 8, 0 and -2,
  // must change nothing.
  const Credit table[] = {
      {1, 0, 5000, false, false},    {2, 5000, 15000, false, false}, {3, 1000, 1000, true, false},
      {4, 0, 15000, false, false},   {5, 0, 20000, false, false},    {6, 0, 50000, false, false},
      {7, 0, 20000, true, true},     {8, 700, 700, false, false},    {0, 700, 700, false, false},
      {-2, 700, 700, false, false},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.day);
    // The flags are cleared for each row, or the one set by day 3 would still be there when day 4
    // expects none.
    store.DeleteKey("VehiclePurchaseIndex22");
    store.DeleteKey("VehiclePurchaseIndex13");
    PlayerPrefsHandler::SetCoins(c.coinsBefore);
    rb::log::Capture log;
    Data_Container::DailyRewardCallBack(c.day);
    EXPECT_EQ(store.GetInt("Coins"), c.coinsAfter);
    EXPECT_EQ(store.GetInt("VehiclePurchaseIndex22"), c.vehicle22 ? 1 : 0);
    EXPECT_EQ(store.GetInt("VehiclePurchaseIndex13"), c.vehicle13 ? 1 : 0);
    // The whole log is compared, so each claim must write exactly one line, even for a day that
    // credits nothing.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Dialy reward call back day : " + std::to_string(c.day)});
  }
}

TEST_F(PrefsTest, DaySevenAfterDayThreeSetsBothFlagsAndPaysItsCoins) {
  rb::test::ExpectErrorLine(kClaimLine);
  // Both days set flag 22, so the second claim must cope with a flag that is already set. Only day
  // 7 pays coins.
  Data_Container::DailyRewardCallBack(3);
  Data_Container::DailyRewardCallBack(7);
  EXPECT_EQ(store.GetInt("Coins"), 20000);
  EXPECT_EQ(store.GetInt("VehiclePurchaseIndex22"), 1);
  EXPECT_EQ(store.GetInt("VehiclePurchaseIndex13"), 1);
}

TEST_F(PrefsTest, ATimedRewardCreditsNothingAndSaysWhichOneWasClaimed) {
  PlayerPrefsHandler::SetCoins(300);
  rb::log::Capture log;
  Data_Container::TimeRewardCallBack(2);
  EXPECT_EQ(store.GetInt("Coins"), 300);
  // The whole log is compared here too, and no error line is expected, unlike for the calendar
  // days.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Claimed Time Reward With Index : 2"});
}

TEST_F(PrefsTest, AClaimOnTheCalendarPaysTheGamesCreditOnce) {
  rb::test::ExpectErrorLine(kClaimLine);
  // The clock is fixed one hour past a UTC midnight, so the first two claims cannot fall on
  // different days however slowly the test runs.
  rb::UtcClock::ScopedFixed clock(1767225600 + 3600);
  PlayerPrefsHandler::SetCoins(1000);
  rb::GameObject* panel = world.CreateObject("Daily");
  panel->SetActive(false);
  auto* cal = panel->AddComponent<rb::daily::DailyRewardCalendar>();
  cal->prizes.resize(7);
  // Keeps the panel open once the day is claimed, so that the later claims still reach an active
  // calendar.
  cal->closeWhenNothingToClaim = false;
  panel->SetActive(true);
  world.Frame(1.0 / 60);
  cal->Claim();
  // The second claim on the same day must pay nothing: 1000 + 5000 = 6000. Without the guard this
  // would already be the day 2 amount.
  cal->Claim();
  world.Frame(1.0 / 60);
  EXPECT_EQ(store.GetInt("Coins"), 6000);
  // A full day later the next prize is due: 6000 + 10000 = 16000, with two claimed days stored.
  clock.Advance(std::chrono::hours(24));
  cal->Claim();
  EXPECT_EQ(store.GetInt("Coins"), 16000) << "day 2";
  EXPECT_EQ(store.GetInt(rb::daily::key::kClaimedDays), 2);
}

}  // namespace
