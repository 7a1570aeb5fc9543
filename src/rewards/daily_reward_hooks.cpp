// The game's credit for the daily-reward package's claims.
#include "persistence/data_container.h"
#include "platform/daily/daily_callbacks.h"

namespace ramblast {
namespace {
[[maybe_unused]] const bool installed =
    rb::daily::SetCallbacks(&Data_Container::DailyRewardCallBack, &Data_Container::TimeRewardCallBack);
}  // namespace
}  // namespace ramblast
