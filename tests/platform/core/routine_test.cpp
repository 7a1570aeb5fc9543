// Timed routines and deferred calls against game time and real time.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "support/error_lines.h"

using namespace rb;

namespace {
class Timer : public Behaviour {
 public:
  std::vector<std::string> marks;
  int ticks = 0;
  void Tick() { ++ticks; }
  // The frame number is part of the mark, for example "end@60", so one comparison checks both the
  // order and the frame. Before the first frame the number is 0.
  void Mark(const std::string& m) { marks.push_back(m + "@" + std::to_string(time().frameCount())); }

  Routine GameWait(float s) {
    Mark("begin");
    co_await WaitForSeconds(s);
    Mark("end");
  }
  Routine RealWait(float s) {
    co_await WaitForSecondsRealtime(s);
    Mark("real");
  }
  Routine Frames() {
    Mark("f0");
    co_await NextFrame();
    Mark("f1");
    co_await WaitForEndOfFrame();
    Mark("eof");
  }
  // The condition keeps the pointer and reads it again later, so the flag has to outlive the
  // routine.
  Routine Until(bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    Mark("until");
  }
  Routine Child() {
    co_await NextFrame();
    co_await NextFrame();
    Mark("child");
  }
  Routine Parent() {
    // The parent goes on in the same frame in which the child ends, so this wait costs no extra
    // frame.
    co_await StartRoutine(Child());
    Mark("parent");
  }
  Routine Forever() {
    for (;;) {
      // Counted before the wait, so starting the routine already adds one tick.
      ++ticks;
      co_await NextFrame();
    }
  }
  Routine HidesItself() {
    Mark("hide");
    // Hiding the object ends its routines, including the one that is running at this moment: it
    // gets as far as its next wait and is not resumed.
    gameObject()->SetActive(false);
    co_await NextFrame();
    Mark("never");
  }
};
}  // namespace

REGISTER_BEHAVIOUR(Timer, Op("Tick", &Timer::Tick))

namespace {
struct RoutineTest : ::testing::Test {
  World world;
  // The initialiser uses `world`, so `world` has to be declared above it.
  Timer* timer = world.CreateObject("timer")->AddComponent<Timer>();
  // Gives the number of frames run until the mark appears, counted from 1, or -1 when it does not
  // appear within the limit. The "@" in the comparison stops a name from matching a longer one
  // that begins with it.
  int FramesUntil(const std::string& mark, int limit) {
    for (int i = 1; i <= limit; ++i) {
      world.Frame(1.0 / 60);
      for (auto& m : timer->marks)
        if (m.rfind(mark + "@", 0) == 0) return i;
    }
    return -1;
  }
};
}  // namespace

TEST_F(RoutineTest, FirstStepRunsAtOnce) {
  timer->StartRoutine(timer->GameWait(1));
  ASSERT_EQ(timer->marks.size(), 1u);
  EXPECT_EQ(timer->marks[0], "begin@0");
}

// A 1-second game wait takes 60 frames at scale 1, 300 at 0.2, for ever at 0; a real wait ignores the scale.
struct ScaleCase {
  float scale;
  int gameFrames;  // -1: not within the limit
  int realFrames;
};
class TimeScale : public RoutineTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScale, GameWaitsStretchRealWaitsDoNot) {
  world.time().SetTimeScale(GetParam().scale);
  timer->StartRoutine(timer->GameWait(1));
  timer->StartRoutine(timer->RealWait(1));
  int real = -1, game = -1;
  // Goes on until both waits have ended. Where the game wait does not end, all 1000 frames run: at
  // scale 0.0001 they amount to less than 0.002 s of game time.
  for (int i = 1; i <= 1000 && (real < 0 || game < 0); ++i) {
    world.Frame(1.0 / 60);
    for (auto& m : timer->marks) {
      if (real < 0 && m.rfind("real@", 0) == 0) real = i;
      if (game < 0 && m.rfind("end@", 0) == 0) game = i;
    }
  }
  // One frame of tolerance, since sums of 1/60 are not exact and may reach the second a frame
  // early or late.
  EXPECT_NEAR(real, GetParam().realFrames, 1);
  if (GetParam().gameFrames < 0) EXPECT_EQ(game, -1);
  else EXPECT_NEAR(game, GetParam().gameFrames, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeScale,
                         ::testing::Values(ScaleCase{1.0f, 60, 60}, ScaleCase{0.2f, 300, 60},
                                           ScaleCase{0.0f, -1, 60}, ScaleCase{0.0001f, -1, 60}));

TEST_F(RoutineTest, PauseAtOneTenThousandthStretchesAWaitTenThousandFold) {
  world.time().SetTimeScale(0.0001f);
  timer->StartRoutine(timer->GameWait(0.001f));  // 10 real seconds at this scale
  EXPECT_NEAR(FramesUntil("end", 700), 600, 1);
}

TEST_F(RoutineTest, FrameAndEndOfFrameWaits) {
  timer->StartRoutine(timer->Frames());
  world.Frame(0.016);
  world.Frame(0.016);
  EXPECT_EQ(timer->marks, (std::vector<std::string>{"f0@0", "f1@1", "eof@1"}));
}

TEST_F(RoutineTest, WaitUntilAndWaitingForAnotherRoutine) {
  bool flag = false;
  timer->StartRoutine(timer->Until(&flag));
  timer->StartRoutine(timer->Parent());
  world.Frame(0.016);
  world.Frame(0.016);
  flag = true;
  world.Frame(0.016);
  // The child waits for two frames and ends in frame 2. The flag is set only after that frame, so
  // the routine started first ends last.
  EXPECT_EQ(timer->marks, (std::vector<std::string>{"child@2", "parent@2", "until@3"}));
}

TEST_F(RoutineTest, RoutinesEndWhenTheObjectIsHiddenOrStopped) {
  timer->StartRoutine(timer->Forever());
  auto h = timer->StartRoutine(timer->Forever());
  world.Frame(0.016);
  // Two routines with one tick each at their start and one each in the frame. With one of them
  // stopped, the next frame adds just one.
  EXPECT_EQ(timer->ticks, 4);
  timer->StopRoutine(h);
  world.Frame(0.016);
  EXPECT_EQ(timer->ticks, 5);
  timer->gameObject()->SetActive(false);
  timer->gameObject()->SetActive(true);
  world.Frame(0.016);
  // Showing the object again does not revive the routine that hiding ended.
  EXPECT_EQ(timer->ticks, 5);
  EXPECT_EQ(world.routines().count(), 0u);
  timer->StartRoutine(timer->HidesItself());
  world.Frame(0.016);
  EXPECT_EQ(timer->marks, (std::vector<std::string>{"hide@3"}));
  EXPECT_FALSE(timer->StartRoutine(timer->Forever()));  // hidden: not started
}

TEST_F(RoutineTest, RoutinesEndWhenTheBehaviourIsDestroyed) {
  timer->StartRoutine(timer->Forever());
  world.DestroyImmediate(timer->gameObject());
  world.Frame(0.016);
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, DeferredCallsRunOnScaledTimeEvenWhileHidden) {
  timer->Invoke("Tick", 0.5f);
  timer->InvokeRepeating("Tick", 1.0f, 1.0f);
  timer->gameObject()->SetActive(false);
  // 29 frames are about 0.483 s, just short of the half second; the 30th frame reaches it.
  for (int i = 0; i < 29; ++i) world.Frame(1.0 / 60);
  EXPECT_EQ(timer->ticks, 0);
  world.Frame(1.0 / 60);
  EXPECT_EQ(timer->ticks, 1);
  for (int i = 0; i < 150; ++i) world.Frame(1.0 / 60);  // 3 s: repeats at 1 and 2 (and 3)
  // 180 frames in all are 3 s: one tick from the single call and three from the repeating one. At
  // scale 0 the repeating call stays pending but does not come due.
  EXPECT_EQ(timer->ticks, 4);
  EXPECT_TRUE(timer->IsInvoking("Tick"));
  world.time().SetTimeScale(0);
  for (int i = 0; i < 300; ++i) world.Frame(1.0 / 60);
  EXPECT_EQ(timer->ticks, 4);
  timer->CancelInvoke("Tick");
  EXPECT_FALSE(timer->IsInvoking("Tick"));
}

TEST_F(RoutineTest, DeferredCallOfAnUnknownOperationIsRefused) {
  rb::test::ExpectErrorLine("has no operation 'Nope'");
  timer->Invoke("Nope", 0);
  EXPECT_FALSE(timer->IsInvoking("Nope"));
}

TEST(Time, FixedStepLengthChangesAtRunTimeAndATooLongFrameIsCapped) {
  World w;
  struct Stepper : Behaviour {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  auto* s = w.CreateObject("s")->AddComponent<Stepper>();
  w.time().SetFixedDeltaTime(0.004f);
  w.Frame(0.02);
  EXPECT_EQ(s->steps, 5);
  w.time().SetFixedDeltaTime(0.02f);
  w.Frame(5.0);  // a hitch: one frame counts as at most a third of a second
  EXPECT_NEAR(w.time().time(), 0.02 + 1.0 / 3, 1e-6);
  EXPECT_NEAR(w.time().realtimeSinceStartup(), 5.02, 1e-6);
  // The capped frame of 1/3 s holds 16 whole steps of 0.02 s, with the rest carried over. Real
  // time is not capped and counts the full 5 s.
  EXPECT_EQ(s->steps, 5 + 16);
}
