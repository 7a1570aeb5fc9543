#pragma once
// The rules of the daily-reward calendar and the timed rewards, on plain records (no store, no clock),
// so each rule can be checked with any moment.
//
// Calendar (a round of `length` days, one tile each):
//   - Days are UTC days: the next day begins at 00:00 UTC, the same moment for every player.
//   - One claim per UTC day at most. The tile claimed is the next one of the round: a missed day costs
//     nothing, the player simply goes on where they left off.
//   - After the round's last day, the next day starts a new round at day 1 (the tiles show unclaimed).
//   - The clock set back: a claim needs a UTC day later than the day of the last claim, so an earlier
//     clock gives nothing until it has again passed that day; setting the clock back and forth again never
//     gives a day twice.
//   - The clock set forward cannot be told from time passing without a server: the day it shows can be
//     claimed. The claim remembers that day, so setting the clock back to the true time afterwards waits
//     until the true time has passed it; over any stretch a player gets no more claims than UTC days passed
//     on the furthest clock they showed.
//
// Timed rewards (a chain of waits, one reward each, claimed in turn and round again):
//   - The first wait starts when the package first runs; each claim starts the next reward's wait at the
//     moment of the claim.
//   - A reward can be claimed once its wait has passed since its start. A clock earlier than the start
//     shows the whole wait still ahead (and more): it never gives a second claim, and as above a clock set
//     forward counts as time passed.
#include <cstdint>
#include <optional>

namespace rb::daily {

inline constexpr int64_t kSecondsPerDay = 86400;

// The UTC day of a moment: days since 1970-01-01 (negative before it).
int64_t UtcDayOf(int64_t unixSeconds);

struct CalendarRecord {
  static constexpr int kNever = -1;
  int claimedDays = 0;           // days of the current round claimed, 0..length
  int lastClaimDay = kNever;     // UTC day of the last claim, kNever before the first
};

struct CalendarView {
  int claimedTiles = 0;          // tiles shown as claimed (0 when a new round is ready)
  int claimableDay = 0;          // the day that can be claimed now (1..length), 0 when none
  int64_t secondsToNextDay = 0;  // while none can be claimed: until the next claim is possible
};

// `length` below 1 counts as a calendar of one day. A record out of range (a stored value changed by hand,
// or a calendar made shorter) reads as the nearest sane one: claimed days held to 0..length, a last claim
// day below kNever as never.
CalendarRecord Sanitised(CalendarRecord record, int length);
CalendarView ViewOf(const CalendarRecord& record, int length, int64_t now);
// Claims today's day if one can be claimed: the record is updated and the day (1..length) returned.
std::optional<int> ClaimDay(CalendarRecord& record, int length, int64_t now);

struct TimedRecord {
  int nextIndex = 0;                  // the reward being waited for
  std::optional<int64_t> waitStart;   // UTC seconds; none before the package first ran
};

struct TimedView {
  int index = 0;
  bool claimable = false;
  int64_t secondsLeft = 0;  // 0 when claimable
};

// `waitCount` below 1 counts as one reward. A wait below 0 counts as 0.
TimedView ViewOf(const TimedRecord& record, const int64_t* waits, int waitCount, int64_t now);
// Claims the reward whose wait has passed, if any: the record moves to the next and the index is returned.
std::optional<int> ClaimTimed(TimedRecord& record, const int64_t* waits, int waitCount, int64_t now);

}  // namespace rb::daily
