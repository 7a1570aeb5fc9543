/*
 * Moves the calendar and timed records between their structs and the key-value store. Numbers are
 * loaded as stored, without a range check; the calendar rules bring them into range when they read
 * them. A wait start is stored relative to kStoredEpoch, which is added again on loading.
 */
#include "platform/daily/daily_record.h"

#include <algorithm>
#include <limits>

#include "platform/store/player_prefs.h"

namespace rb::daily {

CalendarRecord LoadCalendar() {
  CalendarRecord r;
  r.claimedDays = PlayerPrefs::GetInt(key::kClaimedDays, 0);
  r.lastClaimDay = PlayerPrefs::GetInt(key::kLastClaimDay, CalendarRecord::kNever);
  return r;
}

void SaveCalendar(const CalendarRecord& r) {
  PlayerPrefs::SetInt(key::kClaimedDays, r.claimedDays);
  PlayerPrefs::SetInt(key::kLastClaimDay, r.lastClaimDay);
}

TimedRecord LoadTimed() {
  TimedRecord r;
  r.nextIndex = PlayerPrefs::GetInt(key::kTimedIndex, 0);
  // The key's presence tells whether a wait has begun; a stored 0 could not, since it is a valid
  // start, the epoch itself.
  if (PlayerPrefs::HasKey(key::kTimedWaitStart))
    r.waitStart = kStoredEpoch + static_cast<int64_t>(PlayerPrefs::GetInt(key::kTimedWaitStart, 0));
  return r;
}

void SaveTimed(const TimedRecord& r) {
  PlayerPrefs::SetInt(key::kTimedIndex, r.nextIndex);
  // Deleting the key makes the next load return no start, where leaving it would bring back the
  // old one.
  if (!r.waitStart) {
    PlayerPrefs::DeleteKey(key::kTimedWaitStart);
    return;
  }
  // A moment the store cannot hold (before 1951 or after 2088) is kept as the nearest one it can.
  const int64_t since = std::clamp<int64_t>(*r.waitStart - kStoredEpoch, std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max());
  PlayerPrefs::SetInt(key::kTimedWaitStart, static_cast<int32_t>(since));
}

}  // namespace rb::daily
