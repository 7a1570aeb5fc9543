/*
 * Decides from a record and a given moment what can be claimed, both for the daily calendar and
 * for the chain of timed rewards. The view functions only read; each claim function asks its view
 * first and changes the record only when that view allows it, so what is shown and what is granted
 * follow one rule. The caller loads the record beforehand and saves it after a claim.
 */
#include "platform/daily/calendar_rules.h"

#include <algorithm>

namespace rb::daily {

int64_t UtcDayOf(int64_t unixSeconds) {
  int64_t day = unixSeconds / kSecondsPerDay;
  // Division truncates toward zero: -1 / 86400 is 0 with remainder -1, and the step down puts that
  // second in day -1.
  if (unixSeconds % kSecondsPerDay < 0) --day;  // floor, also before 1970
  return day;
}

CalendarRecord Sanitised(CalendarRecord r, int length) {
  length = std::max(length, 1);
  r.claimedDays = std::clamp(r.claimedDays, 0, length);
  if (r.lastClaimDay < CalendarRecord::kNever) r.lastClaimDay = CalendarRecord::kNever;
  return r;
}

CalendarView ViewOf(const CalendarRecord& record, int length, int64_t now) {
  length = std::max(length, 1);
  const CalendarRecord r = Sanitised(record, length);
  const int64_t today = UtcDayOf(now);
  CalendarView v;
  if (r.lastClaimDay == CalendarRecord::kNever || today > r.lastClaimDay) {
    // With length 7 and 7 days claimed, the next day shows no claimed tiles and offers day 1; with
    // 3 claimed it offers day 4.
    const bool newRound = r.claimedDays >= length;
    v.claimedTiles = newRound ? 0 : r.claimedDays;
    v.claimableDay = v.claimedTiles + 1;
  } else {
    v.claimedTiles = r.claimedDays;
    // Counts to the midnight after the last claim's day, not after today, so a clock set back can
    // show more than 24 hours.
    v.secondsToNextDay = (static_cast<int64_t>(r.lastClaimDay) + 1) * kSecondsPerDay - now;
  }
  return v;
}

std::optional<int> ClaimDay(CalendarRecord& record, int length, int64_t now) {
  const CalendarView v = ViewOf(record, length, now);
  if (v.claimableDay == 0) return std::nullopt;
  record.claimedDays = v.claimableDay;
  record.lastClaimDay = static_cast<int>(UtcDayOf(now));
  return v.claimableDay;
}

namespace {
int64_t WaitOf(const int64_t* waits, int count, int index) {
  if (count < 1 || !waits) return 0;
  return std::max<int64_t>(waits[index], 0);
}
int IndexOf(const TimedRecord& r, int count) {
  count = std::max(count, 1);
  return r.nextIndex >= 0 && r.nextIndex < count ? r.nextIndex : 0;
}
}  // namespace

TimedView ViewOf(const TimedRecord& record, const int64_t* waits, int waitCount, int64_t now) {
  TimedView v;
  v.index = IndexOf(record, waitCount);
  // Until a start is stored the wait is measured from now, so a positive wait stays whole at each
  // call.
  const int64_t start = record.waitStart.value_or(now);
  const int64_t due = start + WaitOf(waits, waitCount, v.index);
  v.claimable = now >= due;
  v.secondsLeft = v.claimable ? 0 : due - now;
  return v;
}

std::optional<int> ClaimTimed(TimedRecord& record, const int64_t* waits, int waitCount, int64_t now) {
  const TimedView v = ViewOf(record, waits, waitCount, now);
  if (!v.claimable) return std::nullopt;
  // Wraps round: with three waits, claiming index 2 leads back to index 0.
  record.nextIndex = (v.index + 1) % std::max(waitCount, 1);
  record.waitStart = now;
  return v.index;
}

}  // namespace rb::daily
