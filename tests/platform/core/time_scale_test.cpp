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
