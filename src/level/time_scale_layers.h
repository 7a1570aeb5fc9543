#pragma once
// The level's time-scale requests and who wins when several are held (see rb::TimeScaleRequests): the pause
// and the watch-video store over the result, the result over the recovery offer, the offer over cut-scene
// shots and slow-motion zones.
//
// Shots and zones overlap: the player drives through a slow-motion zone while another vehicle's inset shot
// runs, two zones' cameras show two vehicles at once, a scene event slows the action during either. They are
// peers at kShotsAndZones, each holding under its own owner (the shot's or the zone's behaviour; the scene
// events' setter holds the ownerless request): the slowest of them sets the scale and brings its physics
// step (a full-screen shot 0.2 at 0.004 s over a zone's 0.25 at 0.005 s; the zone's 0.25 over an inset's
// 0.8), and whichever ends first leaves the others' slow motion in place. Anything above them (offer,
// result, store, pause) names no step, so the step goes back to 0.02 s under it and returns with the shot.
namespace ramblast::time_layer {

inline constexpr int kShotsAndZones = 10;  // cut-scene shots, slow-motion zones, scene events (peers)
inline constexpr int kRecoveryOffer = 20;  // the near-death offer (1 %)
inline constexpr int kResult = 30;         // after a win (0.3) or a loss (0 in arcade, 1 otherwise)
inline constexpr int kStore = 40;          // the watch-video store (stopped)
inline constexpr int kPause = 41;          // the pause panel (0.0001)

}  // namespace ramblast::time_layer
