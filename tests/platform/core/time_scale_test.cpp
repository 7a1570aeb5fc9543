// The time scale follows the held request of the highest priority; releasing one falls back to the next.
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/core/time_scale_requests.h"
#include "platform/core/world.h"

namespace rb {
namespace {

TEST(TimeScaleRequests, TheHighestHeldRequestDecidesAndReleaseFallsBack) {
  Time time;
  time.SetFixedDeltaTime(0.02f);
  TimeScaleRequests r(time);
  r.Hold(10, 0.2f, 0.004f);  // a slow-motion shot with its own physics step
  EXPECT_FLOAT_EQ(time.timeScale(), 0.2f);
  EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.004f);
  r.Hold(41, 0.0001f);  // a pause over it
  EXPECT_FLOAT_EQ(time.timeScale(), 0.0001f);
  EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.02f) << "the pause names no step";
  r.Release(10);  // the shot ends during the pause: still paused
  EXPECT_FLOAT_EQ(time.timeScale(), 0.0001f);
  r.Hold(20, 0.01f);
  r.Release(41);  // resume under the offer: the offer's speed, not full speed
  EXPECT_FLOAT_EQ(time.timeScale(), 0.01f);
  r.Release(20);
  EXPECT_FLOAT_EQ(time.timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.02f);
}

TEST(TimeScaleRequests, ReleasingWhatIsNotHeldChangesNothingButClearingAlwaysRunsAtOne) {
  Time time;
  time.SetTimeScale(0.5f);  // written directly, by a test say
  TimeScaleRequests r(time);
  r.Release(3);
  EXPECT_FLOAT_EQ(time.timeScale(), 0.5f);
  r.Clear();  // leaving a level: whatever slowed it, the next one runs at full speed
  EXPECT_FLOAT_EQ(time.timeScale(), 1.0f);
}

// Peers of one priority (a shot inside a slow-motion zone, two shots at once): the slowest counts with its
// step, each lets go of its own only, and the ownerless request of that priority is a peer like the others.
TEST(TimeScaleRequests, PeersOfAPriorityKeepTheSlowestAndReleaseOnlyTheirOwn) {
  Time time;
  time.SetFixedDeltaTime(0.02f);
  TimeScaleRequests r(time);
  int zone = 0, shot = 0, inset = 0;
  r.Hold(10, &zone, 0.25f, 0.005f);
  r.Hold(10, &inset, 0.8f, 0.016f);  // a faster peer changes nothing
  EXPECT_FLOAT_EQ(time.timeScale(), 0.25f);
  EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.005f);
  r.Hold(10, &shot, 0.2f, 0.004f);
  EXPECT_FLOAT_EQ(time.timeScale(), 0.2f);
  EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.004f);
  r.Release(10);  // nothing ownerless is held there: the peers stay
  EXPECT_FLOAT_EQ(time.timeScale(), 0.2f);
  r.Release(10, &zone);  // leaving the zone during the shot
  EXPECT_FLOAT_EQ(time.timeScale(), 0.2f);
  r.Release(10, &shot);
  EXPECT_FLOAT_EQ(time.timeScale(), 0.8f);
  EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.016f);
  EXPECT_TRUE(r.Holds(10));
  EXPECT_TRUE(r.Holds(10, &inset));
  EXPECT_FALSE(r.Holds(10, &shot));
  r.Hold(10, 0.5f);
  EXPECT_FLOAT_EQ(time.timeScale(), 0.5f);
  r.Release(10, &inset);
  r.Release(10);
  EXPECT_FALSE(r.Holds(10));
  EXPECT_FLOAT_EQ(time.timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.02f);
}

TEST(TimeScaleRequests, ANewSceneStartsAtFullSpeed) {
  RunOptions o;
  o.contentDir = std::string(RAMBLAST_TEST_DATA) + "/platform/core/fixtures/content";
  World world(o);
  world.LoadSceneNow("Empty");
  world.timeScales().Hold(30, 0.3f);
  world.timeScales().Hold(10, 0.25f, 0.005f);
  world.timeScales().Release(30);
  world.LoadSceneNow("Empty");
  EXPECT_FLOAT_EQ(world.time().timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(world.time().fixedDeltaTime(), 0.02f);
  EXPECT_FALSE(world.timeScales().Holds(10));
}

}  // namespace
}  // namespace rb
