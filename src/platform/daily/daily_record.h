#pragma once
// Where the daily rewards keep their record: the game's key-value store, under keys of their own (the
// README lists them beside the game's keys). Every read goes to the store; nothing is cached.
//
//   "DailyRewardClaimedDays"   int  days of the current calendar round claimed (default 0)
//   "DailyRewardLastClaimDay"  int  UTC day (days since 1970-01-01) of the last claim (default -1: never)
//   "TimedRewardIndex"         int  the timed reward being waited for (default 0)
//   "TimedRewardWaitStart"     int  when its wait began, in seconds since 2020-01-01 00:00 UTC (absent
//                                   until the package first runs); a 32-bit count from 2020 lasts past 2080
#include <cstdint>

#include "platform/daily/calendar_rules.h"

namespace rb::daily {

namespace key {
inline constexpr const char* kClaimedDays = "DailyRewardClaimedDays";
inline constexpr const char* kLastClaimDay = "DailyRewardLastClaimDay";
inline constexpr const char* kTimedIndex = "TimedRewardIndex";
inline constexpr const char* kTimedWaitStart = "TimedRewardWaitStart";
}  // namespace key

// 2020-01-01 00:00:00 UTC, the zero of the stored wait start.
inline constexpr int64_t kStoredEpoch = 1577836800;

CalendarRecord LoadCalendar();
void SaveCalendar(const CalendarRecord& record);
TimedRecord LoadTimed();
void SaveTimed(const TimedRecord& record);

}  // namespace rb::daily
