// The calendar's and the timed rewards' rules against the clock: the next day, a missed day, the clock set
// back and forward, the calendar's end, a timed reward claimed twice.
#include <gtest/gtest.h>

#include <vector>

#include "platform/daily/calendar_rules.h"
#include "platform/daily/countdown_text.h"

using namespace rb::daily;

namespace {

constexpr int64_t kDay = kSecondsPerDay;
constexpr int64_t kJan1 = 1767225600;  // 2026-01-01 00:00:00 UTC
constexpr int kLength = 7;
// kJan1 is exactly a midnight, 20454 whole days after the epoch, so offsets added to it below read
// as times of that day.
const int kToday = static_cast<int>(UtcDayOf(kJan1));

TEST(UtcDay, ChangesAtMidnightUtcAlsoBefore1970) {
  EXPECT_EQ(UtcDayOf(kJan1 - 1), kToday - 1);
  EXPECT_EQ(UtcDayOf(kJan1), kToday);
  EXPECT_EQ(UtcDayOf(kJan1 + kDay - 1), kToday);
  EXPECT_EQ(UtcDayOf(0), 0);
  // The day number must round down, not towards zero: plain integer division would put second -1
  // into day 0 and make that day twice as long.
  EXPECT_EQ(UtcDayOf(-1), -1);
}

// Each case is independent: it starts from its own record, is viewed at its own time and then
// claimed at that same time.
struct ClockCase {
  const char* what;
  CalendarRecord before;
  int64_t now;
  int claimed;      // the day a claim now gives, 0 for none
  int tilesShown;   // claimed tiles the panel shows before the claim
};

TEST(CalendarRules, OneClaimPerUtcDayOnTheNextTileWhateverTheClockDoes) {
  // A claim needs a UTC day later than the last claimed one. With {4, kToday + 30} and the clock
  // at kToday + 1 nothing is given, although a day has truly passed. Once a full round of 7 is
  // stored, the tiles stay claimed for the rest of that day and drop to 0 on the next, when day 1
  // is given again.
  const std::vector<ClockCase> cases = {
      {"the first claim ever", {0, CalendarRecord::kNever}, kJan1 + 5 * 3600, 1, 0},
      {"the same day again", {1, kToday}, kJan1 + 23 * 3600, 0, 1},
      {"the next day, a minute past midnight", {1, kToday}, kJan1 + kDay + 60, 2, 1},
      {"a missed day keeps the round", {2, kToday}, kJan1 + 3 * kDay, 3, 2},
      {"a week away keeps the round", {4, kToday}, kJan1 + 9 * kDay, 5, 4},
      {"the clock set back a day", {3, kToday}, kJan1 - kDay + 3600, 0, 3},
      {"the clock set back a year", {3, kToday}, kJan1 - 365 * kDay, 0, 3},
      {"the clock set forward counts as time passed", {3, kToday}, kJan1 + 30 * kDay, 4, 3},
      {"the true time after a claim on a clock set forward", {4, kToday + 30}, kJan1 + kDay, 0, 4},
      {"the last day of the round", {6, kToday - 1}, kJan1, 7, 6},
      {"after the last day, the same day", {7, kToday}, kJan1 + 600, 0, 7},
      {"after the last day, a new round", {7, kToday}, kJan1 + kDay, 1, 0},
      {"a stored count past the round's end", {12, kToday - 1}, kJan1, 1, 0},
      {"a stored count below zero", {-3, kToday - 1}, kJan1, 1, 0},
      {"a stored day below never", {2, -40}, kJan1, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ViewOf(c.before, kLength, c.now).claimedTiles, c.tilesShown);
    // Claiming writes into the record, so it works on a copy and c.before stays as the reference
    // for the checks below.
    CalendarRecord r = c.before;
    const auto day = ClaimDay(r, kLength, c.now);
    // Days count from 1, which leaves 0 free to mean that no claim was given.
    EXPECT_EQ(day.value_or(0), c.claimed);
    if (day) {
      EXPECT_EQ(r.claimedDays, c.claimed);
      EXPECT_EQ(r.lastClaimDay, UtcDayOf(c.now));
      EXPECT_FALSE(ClaimDay(r, kLength, c.now)) << "a second claim the same day";
    } else {
      // A refused claim must leave the last day alone. Writing the earlier day of a clock set back
      // would open the days after it for a second claim.
      EXPECT_EQ(r.claimedDays, c.before.claimedDays) << "nothing recorded";
      EXPECT_EQ(r.lastClaimDay, c.before.lastClaimDay);
    }
  }
}

TEST(CalendarRules, BackAndForthAgainNeverGivesADayTwice) {
  CalendarRecord r;
  ASSERT_EQ(ClaimDay(r, kLength, kJan1 + 3600).value_or(0), 1);
  // The same record goes through all the jumps, so a refused claim that moved its last day back
  // would make the following one succeed.
  for (int64_t back : {kDay, 3 * kDay, 400 * kDay}) {
    EXPECT_FALSE(ClaimDay(r, kLength, kJan1 - back));
    EXPECT_FALSE(ClaimDay(r, kLength, kJan1 + 7200)) << "forward again to the day already claimed";
  }
  EXPECT_EQ(ClaimDay(r, kLength, kJan1 + kDay).value_or(0), 2);
}

TEST(CalendarRules, TheWaitRunsToTheMidnightAfterTheLastClaim) {
  const CalendarRecord r{2, kToday};
  // The wait ends at the midnight that closes the claimed day. At 18:00 that is 6 hours off, and
  // from the midnight a day earlier it is 2 whole days.
  EXPECT_EQ(ViewOf(r, kLength, kJan1 + 18 * 3600).secondsToNextDay, 6 * 3600);
  EXPECT_EQ(ViewOf(r, kLength, kJan1 - kDay).secondsToNextDay, 2 * kDay) << "the clock set back a day";
  EXPECT_EQ(ViewOf(r, kLength, kJan1 + kDay).secondsToNextDay, 0);
}

TEST(TimedRules, EachRewardOnceAfterItsWaitInTurn) {
  const int64_t waits[] = {300, 3600};
  TimedRecord r;
  r.waitStart = kJan1;
  struct Step {
    const char* what;
    int64_t now;
    int claimed;  // index claimed, -1 none
    int64_t leftBefore;
  };
  // The steps share one record, so their order matters. The claim at +300 starts the 3600 second
  // wait, which ends at +3900: at +301 there are 3599 left, and at -1000 there are 4900, which is
  // 3600 + 1300. The claim at +3900 wraps the index to 0, whose 300 seconds end at +4200.
  const std::vector<Step> steps = {
      {"before the first wait is over", kJan1 + 299, -1, 1},
      {"the first wait over", kJan1 + 300, 0, 0},
      {"claimed twice", kJan1 + 301, -1, 3599},
      {"the clock set back before the claim", kJan1 - 1000, -1, 3600 + 1300},
      {"the second wait over", kJan1 + 300 + 3600, 1, 0},
      {"round again to the first", kJan1 + 300 + 3600 + 300, 0, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(ViewOf(r, waits, 2, s.now).secondsLeft, s.leftBefore);
    const auto index = ClaimTimed(r, waits, 2, s.now);
    // Index 0 is a real reward here, so no claim has to be -1.
    EXPECT_EQ(index.value_or(-1), s.claimed);
    if (index) { EXPECT_EQ(*r.waitStart, s.now) << "the next wait starts with the claim"; }
  }
}

TEST(TimedRules, AStoredIndexOutOfRangeWaitsForTheFirst) {
  const int64_t waits[] = {60, 120};
  // Index 5 with two waits falls back to index 0, so the 60 second wait applies and the claim
  // moves the index on to 1.
  TimedRecord r{5, kJan1};
  EXPECT_EQ(ViewOf(r, waits, 2, kJan1).index, 0);
  EXPECT_EQ(ClaimTimed(r, waits, 2, kJan1 + 60).value_or(-1), 0);
  EXPECT_EQ(r.nextIndex, 1);
}

TEST(CountdownText, HoursMinutesSecondsAlsoPastADay) {
  EXPECT_EQ(CountdownText(0), "00:00:00");
  EXPECT_EQ(CountdownText(-5), "00:00:00");
  EXPECT_EQ(CountdownText(5 * 3600 + 12 * 60 + 33), "05:12:33");
  // Hours do not wrap into days at 24.
  EXPECT_EQ(CountdownText(2 * kDay), "48:00:00");
}

}  // namespace
