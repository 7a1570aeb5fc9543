// The order in which the engine calls behaviours and systems within a frame, and what hiding, disabling
// and destroying do.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "support/error_lines.h"
#include "test_support.h"

using namespace rb;
using rb::test::Recorder;
using rb::test::TakeJournal;

namespace {
struct LifecycleTest : ::testing::Test {
  World world;
  // The journal is one object for the whole program, and a World writes OnDisable and OnDestroy
  // entries while it is torn down, after the test before has taken its last look. Emptying it here
  // keeps those entries out of this test's first expectation.
  void SetUp() override { TakeJournal(); }
  // AddComponent runs Awake and OnEnable before it returns when the object is shown, so the
  // journal already holds two entries afterwards. A test that cares only about later calls has to
  // take the journal first.
  GameObject* Recorded(const std::string& name, GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent);
    o->AddComponent<Recorder>();
    return o;
  }
};

// Creates a child with a recorder from its own Update, once.
class Spawner : public Behaviour {
 public:
  bool done = false;
  void Update() override {
    // Written ahead of the check of `done`, so that an Update which creates nothing still shows in
    // the journal.
    Journal("spawner.Update");
    if (done) return;
    done = true;
    // Awake and OnEnable of the new recorder run inside this Update, which is why their entries
    // follow "spawner.Update" directly. Without `done` each frame would add one more object named
    // "late".
    world().CreateObject("late")->AddComponent<Recorder>();
  }
  static void Journal(const std::string& s) { rb::test::Journal::Get().Add(s); }
};

// A system that writes each of its frame calls into the journal.
class JournalSystem : public WorldSystem {
 public:
  void BeginFrame() override { Add("system.BeginFrame"); }
  void FixedStep(float) override { Add("system.FixedStep"); }
  void Render() override { Add("system.Render"); }
  void EndFrame() override { Add("system.EndFrame"); }
  void SceneChanged(Scene& scene) override { Add("system.SceneChanged(" + scene.name() + ")"); }

 private:
  static void Add(const std::string& s) { rb::test::Journal::Get().Add(s); }
};

// A routine waiting for the next frame, one waiting for the end of the frame, and an operation for a
// deferred call, each writing into the journal when it runs.
class FrameClock : public Behaviour {
 public:
  // A routine runs up to its first wait as soon as it is started. Nothing is written before that
  // wait, so the entry marks the moment of resumption and not the start.
  Routine NextFrameWait() {
    co_await NextFrame();
    Add("clock.routine");
  }
  Routine EndOfFrameWait() {
    co_await WaitForEndOfFrame();
    Add("clock.endOfFrame");
  }
  void Deferred() { Add("clock.deferred"); }

 private:
  static void Add(const std::string& s) { rb::test::Journal::Get().Add(s); }
};
}  // namespace

// Invoke finds an operation by its registered name, so "Deferred" has to be listed here for the
// deferred call to be accepted.
REGISTER_BEHAVIOUR(FrameClock, Op("Deferred", &FrameClock::Deferred))

TEST_F(LifecycleTest, CreatedActiveRunsAwakeAndOnEnableAtOnceStartBeforeFirstUpdate) {
  Recorded("a");
  EXPECT_EQ(TakeJournal(), "a.Awake a.OnEnable");
  world.Frame(0.02);
  EXPECT_EQ(TakeJournal(), "a.Start a.FixedUpdate a.Update a.LateUpdate");
  world.Frame(0.02);
  EXPECT_EQ(TakeJournal(), "a.FixedUpdate a.Update a.LateUpdate");
}

// The time left over is carried to the next frame: 0.01 s is below the step of 0.02 s, and the
// second 0.01 s completes it. Start does not wait for a fixed step; it comes in the first frame
// either way.
TEST_F(LifecycleTest, NoFixedStepWhileTheFrameIsShorterThanTheStep) {
  Recorded("a");
  TakeJournal();
  world.Frame(0.01);
  EXPECT_EQ(TakeJournal(), "a.Start a.Update a.LateUpdate");
  world.Frame(0.01);  // 0.02 s accumulated: one step
  EXPECT_EQ(TakeJournal(), "a.FixedUpdate a.Update a.LateUpdate");
}

TEST_F(LifecycleTest, HidingRunsOnDisableOfEveryBehaviourBelowAndShowingOnEnableWithoutSecondAwake) {
  GameObject* parent = Recorded("p");
  Recorded("c", parent);
  world.Frame(0.02);
  TakeJournal();
  parent->SetActive(false);
  // The change reaches the whole subtree before SetActive returns, parent first. The child's own
  // flag is not touched, which is why the next check asks for activeInHierarchy.
  EXPECT_EQ(TakeJournal(), "p.OnDisable c.OnDisable");
  EXPECT_FALSE(parent->transform().GetChild(0)->gameObject()->activeInHierarchy());
  world.Frame(0.02);
  EXPECT_EQ(TakeJournal(), "");  // hidden objects get no calls
  parent->SetActive(true);
  EXPECT_EQ(TakeJournal(), "p.OnEnable c.OnEnable");
  world.Frame(0.02);
  // Calls are grouped by kind and not by object: both FixedUpdates come before the first Update.
  // There is no Start here, since both behaviours had theirs before they were hidden.
  EXPECT_EQ(TakeJournal(), "p.FixedUpdate c.FixedUpdate p.Update c.Update p.LateUpdate c.LateUpdate");
}

TEST_F(LifecycleTest, ObjectCreatedUnderAHiddenParentWakesWhenShown) {
  GameObject* parent = world.CreateObject("p");
  parent->SetActive(false);
  // The child is not hidden itself, yet its Awake is held back because the parent is. It is made
  // up for when the parent is shown, before OnEnable.
  Recorded("c", parent);
  EXPECT_EQ(TakeJournal(), "");
  parent->SetActive(true);
  EXPECT_EQ(TakeJournal(), "c.Awake c.OnEnable");
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButWaitsForStartUntilEnabled) {
  GameObject* o = world.CreateObject("a");
  // The object is hidden before the behaviour is added, because on a shown object AddComponent
  // would run Awake and OnEnable before SetEnabled(false) could be called.
  o->SetActive(false);
  auto* r = o->AddComponent<Recorder>();
  r->SetEnabled(false);
  o->SetActive(true);
  EXPECT_EQ(TakeJournal(), "a.Awake");
  world.Frame(0.02);
  EXPECT_EQ(TakeJournal(), "");
  // OnEnable comes from this call and the rest from the frame after it; the journal is taken once
  // for both. Start was not lost while the behaviour was disabled, only put off.
  r->SetEnabled(true);
  world.Frame(0.02);
  EXPECT_EQ(TakeJournal(), "a.OnEnable a.Start a.FixedUpdate a.Update a.LateUpdate");
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameAndReferencesThenReadAbsent) {
  GameObject* o = Recorded("a");
  Recorded("child", o);
  Ref<GameObject> ref(o);
  Ref<Recorder> behaviour(o->GetComponent<Recorder>());
  world.Frame(0.02);
  TakeJournal();
  // Destroy only makes a request. The doomed objects still get every call of the next frame, and
  // then OnDisable runs for the whole subtree before the first OnDestroy, so an OnDestroy finds
  // all of the subtree disabled already.
  world.Destroy(o);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  world.Frame(0.02);
  EXPECT_EQ(TakeJournal(),
            "a.FixedUpdate child.FixedUpdate a.Update child.Update a.LateUpdate child.LateUpdate "
            "a.OnDisable child.OnDisable a.OnDestroy child.OnDestroy");
  EXPECT_FALSE(ref);
  EXPECT_FALSE(behaviour);
  EXPECT_EQ(world.Find("/a"), nullptr);
  world.Destroy(ref.get());  // destroying what is gone is harmless
  world.Frame(0.02);
}

TEST_F(LifecycleTest, DestroyImmediateRunsAtOnceAndABehaviourCanGoAlone) {
  GameObject* o = Recorded("a");
  auto* second = o->AddComponent<Recorder>();
  TakeJournal();
  world.DestroyImmediate(second);
  // Both recorders write under the object's name, so the journal cannot tell which one went. One
  // pair of entries and one remaining component together show that the object and its first
  // recorder stayed.
  EXPECT_EQ(TakeJournal(), "a.OnDisable a.OnDestroy");
  EXPECT_EQ(o->GetComponents<Recorder>().size(), 1u);
  Ref<GameObject> ref(o);
  world.DestroyImmediate(o);
  EXPECT_EQ(TakeJournal(), "a.OnDisable a.OnDestroy");
  EXPECT_FALSE(ref);
  world.Frame(0.02);
  EXPECT_EQ(TakeJournal(), "");
}

TEST_F(LifecycleTest, BehaviourCreatedDuringUpdateStartsAndUpdatesFromTheNextFrame) {
  world.CreateObject("s")->AddComponent<Spawner>();
  world.Frame(0.01);
  EXPECT_EQ(TakeJournal(), "spawner.Update late.Awake late.OnEnable");  // no call before its Start
  world.Frame(0.01);
  // The two frames of 0.01 s add up to one fixed step, so the new behaviour gets its Start and
  // then a FixedUpdate before any Update. Spawner has no FixedUpdate of its own and leaves no
  // entry for that step.
  EXPECT_EQ(TakeJournal(), "late.Start late.FixedUpdate spawner.Update late.Update late.LateUpdate");
}

TEST_F(LifecycleTest, ReparentingUnderAHiddenObjectHidesAndKeepsTheWorldPose) {
  GameObject* hidden = world.CreateObject("h");
  // Position and rotation of the parent make the check meaningful: if SetParent kept the local
  // position (1, 2, 3) instead, the quarter turn about y would bring the z of 3 onto the x axis
  // and x would read 10 plus or minus 3, not 1.
  hidden->transform().SetPosition({10, 0, 0});
  hidden->transform().SetEulerAngles({0, 90, 0});
  hidden->SetActive(false);
  GameObject* o = Recorded("a");
  o->transform().SetPosition({1, 2, 3});
  TakeJournal();
  o->SetParent(hidden);
  EXPECT_EQ(TakeJournal(), "a.OnDisable");
  glm::vec3 p = o->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  o->SetParent(nullptr);
  EXPECT_EQ(TakeJournal(), "a.OnEnable");
}

TEST_F(LifecycleTest, DestroyingTheWorldRunsOnDestroy) {
  {
    World inner;
    inner.CreateObject("x")->AddComponent<Recorder>();
    TakeJournal();
  }
  EXPECT_EQ(TakeJournal(), "x.OnDisable x.OnDestroy");
  // Worlds can be nested, and the end of the inner one has to leave the outer one current.
  EXPECT_EQ(World::Current(), &world);
}

namespace {
// A windowed world (so that the systems render) on the engine fixtures' scenes, with a journaling system.
struct FrameOrderTest : ::testing::Test {
  static RunOptions Windowed() {
    RunOptions o;
    o.headless = false;
    o.contentDir = std::string(RAMBLAST_TEST_DATA) + "/platform/core/fixtures/content";
    return o;
  }
  World world{Windowed()};
  FrameClock* clock = nullptr;
  // Leaves only started behaviours behind: the frame at the end gives "Marker" and "a" their
  // Start, so in a test just the objects it creates itself are still waiting for theirs. The
  // journal is emptied last to drop all entries of this preparation.
  void SetUp() override {
    world.AddSystem(std::make_unique<JournalSystem>());
    world.LoadSceneNow("Empty");  // its "Marker" records
    GameObject* kept = world.CreateObject("a");
    kept->AddComponent<Recorder>();
    clock = kept->AddComponent<FrameClock>();
    // A scene switch destroys the objects of the old scene. Without this "a" and its clock would
    // go with "Empty", and their entries would mix with those of "Marker".
    world.DontDestroyOnLoad(kept);
    world.Frame(0.02);
    TakeJournal();
  }
};
}  // namespace

// The nine steps of a frame, with one of everything that joins it: a system, a started behaviour, a
// behaviour not yet started, a routine due this frame, a deferred call, an end-of-frame wait, a Destroy and
// a scene switch. (One frame of 0.02 s holds exactly one fixed step.)
TEST_F(FrameOrderTest, OneFrameRunsItsNineStepsInOrder) {
  GameObject* fresh = world.CreateObject("fresh");
  fresh->AddComponent<Recorder>();
  world.DontDestroyOnLoad(fresh);
  GameObject* doomed = world.CreateObject("doomed");
  doomed->AddComponent<Recorder>();
  // Kept across the switch, so that its end can come only from Destroy. Its entries therefore mark
  // the destruction step apart from the scene switch that follows.
  world.DontDestroyOnLoad(doomed);
  clock->StartRoutine(clock->NextFrameWait());
  clock->StartRoutine(clock->EndOfFrameWait());
  // A delay of 0 does not mean at once: the call waits for its step in the next frame, after the
  // routines that are due.
  clock->Invoke("Deferred", 0);
  world.Destroy(doomed);
  world.LoadScene("Arena");
  // Neither the routines, the deferred call, the Destroy nor the scene switch has written anything
  // so far; all of them are only requests until the frame runs.
  EXPECT_EQ(TakeJournal(), "fresh.Awake fresh.OnEnable doomed.Awake doomed.OnEnable");
  world.Frame(0.02);
  EXPECT_EQ(TakeJournal(),
            "system.BeginFrame "                                                                // 1
            "fresh.Start doomed.Start "                                                         // 2
            "Marker.FixedUpdate a.FixedUpdate fresh.FixedUpdate doomed.FixedUpdate system.FixedStep "
            "Marker.Update a.Update fresh.Update doomed.Update "                                // 3
            "clock.routine clock.deferred "                                                     // 4
            "Marker.LateUpdate a.LateUpdate fresh.LateUpdate doomed.LateUpdate "                // 5
            "system.Render "                                                                    // 6
            "clock.endOfFrame "                                                                 // 7
            "doomed.OnDisable doomed.OnDestroy "                                                // 8
            "Marker.OnDisable Marker.OnDestroy Other.Awake Other.OnEnable system.SceneChanged(Arena) "
            "system.EndFrame");                                                                 // 9
  EXPECT_EQ(world.activeSceneName(), "Arena");
}

// An asynchronous load that may activate takes over after this frame's destruction and before a scene
// switch asked for in the same frame, which then replaces it.
TEST_F(FrameOrderTest, AnAsyncLoadActivatesBetweenDestructionAndAPendingSwitch) {
  auto load = world.LoadSceneAsync("Arena");
  load->allowSceneActivation = false;
  // A held load stops at 0.9, so this loop runs until everything but the activation is done. The
  // limit of five frames keeps a load that makes no progress from hanging the test.
  for (int i = 0; i < 5 && load->progress() < 0.9f; ++i) world.Frame(0.02);
  ASSERT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_EQ(world.activeSceneName(), "Empty");
  GameObject* doomed = world.CreateObject("doomed");
  doomed->AddComponent<Recorder>();
  world.Frame(0.02);
  TakeJournal();
  // The three requests are made in another order than they are carried out in: destruction comes
  // first, then the activation, then the switch. The order of these lines does not decide it.
  load->allowSceneActivation = true;
  world.Destroy(doomed);
  world.LoadScene("Empty");
  world.Frame(0.02);
  const std::string j = TakeJournal();
  // Only the end of the frame is compared, from the first entry of the destruction onwards; the
  // steps before it are left out.
  const size_t destruction = j.find("doomed.OnDisable");
  ASSERT_NE(destruction, std::string::npos) << j;
  // "Other" wakes and is destroyed within one frame without a Start, since "Arena" is active only
  // until the pending switch replaces it. SceneChanged is still reported for both scenes, and the
  // load still counts as done.
  EXPECT_EQ(j.substr(destruction),
            "doomed.OnDisable doomed.OnDestroy "
            "Marker.OnDisable Marker.OnDestroy Other.Awake Other.OnEnable system.SceneChanged(Arena) "
            "Other.OnDisable Other.OnDestroy Marker.Awake Marker.OnEnable system.SceneChanged(Empty) "
            "system.EndFrame")
      << j;
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(world.activeSceneName(), "Empty");
}

// ---------------------------------------------------------------- failing calls

namespace {
// Throws from the one call named in `throwIn`.
class Thrower : public Behaviour {
 public:
  // Static because Awake and OnEnable run inside AddComponent, before the caller holds a pointer
  // through which it could set a field.
  static inline std::string throwIn;
  void Awake() override { Fail("Awake"); }
  void OnEnable() override { Fail("OnEnable"); }
  void Start() override { Fail("Start"); }
  void FixedUpdate() override { Fail("FixedUpdate"); }
  void Update() override { Fail("Update"); }
  void LateUpdate() override { Fail("LateUpdate"); }
  void Explode() { Fail("Explode"); }

 private:
  void Fail(const char* call) {
    // The string is compared by its content. An empty `throwIn` matches no call, so clearing it
    // switches the throwing off.
    if (throwIn == call) throw std::runtime_error("boom");
  }
};
// The same, called through the base class (its class is not registered).
class UnregisteredThrower : public Thrower {};

// The witness that frames go on: it sits on another object than the failing behaviour, and its
// count rises only when a frame gets as far as Update.
class Ticker : public Behaviour {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};
}  // namespace

REGISTER_BEHAVIOUR_AS(Thrower, "Thrower", Op("Explode", &Thrower::Explode))

struct FailingCall {
  // Serves twice: it selects the method that throws, and it is the start of the log line expected
  // for it.
  const char* call;
  bool registered;
};

class FailingCalls : public ::testing::TestWithParam<FailingCall> {};

TEST_P(FailingCalls, AreLoggedWithTheCallAndTheObjectAndTheFrameGoesOn) {
  const FailingCall& c = GetParam();
  Thrower::throwIn = c.call;
  rb::test::ExpectErrorLine("of 'Bomb' failed: boom");
  // Opened before the behaviour is added, because a failing Awake or OnEnable is logged during
  // AddComponent and not in a frame.
  log::Capture log;
  World w;
  Ticker* ticker = w.CreateObject("Ticker")->AddComponent<Ticker>();
  GameObject* o = w.CreateObject("Bomb");
  // AddComponent gives back the behaviour even when its Awake or OnEnable throws; the failure does
  // not reach the caller.
  Thrower* t = c.registered ? o->AddComponent<Thrower>() : o->AddComponent<UnregisteredThrower>();
  // The engine does not call Explode by itself in a frame, so it has to be requested by name. This
  // covers failures in deferred calls.
  if (std::string(c.call) == "Explode") t->Invoke("Explode", 0);
  EXPECT_NO_THROW({
    w.Frame(0.05);
    w.Frame(0.05);
  });
  Thrower::throwIn.clear();
  EXPECT_TRUE(log.Contains(std::string(c.call) + " of 'Bomb' failed: boom")) << ::testing::PrintToString(log.Lines());
  // Two frames, two updates: a failure in FixedUpdate, which runs ahead of Update, did not cut its
  // frame short. At 0.05 s a frame also holds at least two fixed steps, so a call that fails
  // repeatedly is covered too.
  EXPECT_EQ(ticker->updates, 2);
}

// The unregistered class appears only with the three calls made in each frame. The last argument
// builds the test names; the suffix keeps "Update" and "UpdateUnregistered" apart, as names within
// a suite must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, FailingCalls,
    ::testing::Values(FailingCall{"Awake", true}, FailingCall{"OnEnable", true}, FailingCall{"Start", true},
                      FailingCall{"FixedUpdate", true}, FailingCall{"Update", true}, FailingCall{"LateUpdate", true},
                      FailingCall{"Explode", true}, FailingCall{"FixedUpdate", false}, FailingCall{"Update", false},
                      FailingCall{"LateUpdate", false}),
    [](const auto& info) { return std::string(info.param.call) + (info.param.registered ? "" : "Unregistered"); });
