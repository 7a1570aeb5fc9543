#pragma once
// The level's time-scale requests and who wins when several are held (see rb::TimeScaleRequests): the pause
// and the watch-video store over the result, the result over the recovery offer, the offer over cut-scene
// shots and slow-motion zones.
namespace ramblast::time_layer {

inline constexpr int kShotsAndZones = 10;  // cut-scene shots, slow-motion zones, scene events
inline constexpr int kRecoveryOffer = 20;  // the near-death offer (1 %)
inline constexpr int kResult = 30;         // after a win (0.3) or a loss (0 in arcade, 1 otherwise)
inline constexpr int kStore = 40;          // the watch-video store (stopped)
inline constexpr int kPause = 41;          // the pause panel (0.0001)

}  // namespace ramblast::time_layer
