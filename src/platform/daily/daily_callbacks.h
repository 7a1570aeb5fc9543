#pragma once
// How the game hears of claims: the package calls these with the claimed calendar day (1 for the first) or
// the timed reward's index (0 for the first), after the claim is recorded and before its panel shows it.
// The game installs them once, at program start:
//
//   rb::daily::SetCallbacks(&Data_Container::DailyRewardCallBack, &Data_Container::TimeRewardCallBack);
//
// A claim made while none is installed is still recorded; nothing is credited for it.
#include <functional>

namespace rb::daily {

using ClaimCallback = std::function<void(int)>;

bool SetCallbacks(ClaimCallback dayClaimed, ClaimCallback timedRewardClaimed);
void NotifyDayClaimed(int day);
void NotifyTimedRewardClaimed(int index);

}  // namespace rb::daily
