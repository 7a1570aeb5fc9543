// The order in which the engine calls behaviours, and what hiding, disabling and destroying do.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "test_support.h"

using namespace rb;
using rb::test::Recorder;
using rb::test::TakeJournal;

namespace {
struct LifecycleTest : ::testing::Test {
  World world;
  void SetUp() override { TakeJournal(); }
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
    Journal("spawner.Update");
    if (done) return;
    done = true;
    world().CreateObject("late")->AddComponent<Recorder>();
  }
  static void Journal(const std::string& s) { rb::test::Journal::Get().Add(s); }
};
}  // namespace

TEST_F(LifecycleTest, CreatedActiveRunsAwakeAndOnEnableAtOnceStartBeforeFirstUpdate) {
  Recorded("a");
  EXPECT_EQ(TakeJournal(), "a.Awake a.OnEnable");
  world.Frame(0.02);
  EXPECT_EQ(TakeJournal(), "a.Start a.FixedUpdate a.Update a.LateUpdate");
  world.Frame(0.02);
  EXPECT_EQ(TakeJournal(), "a.FixedUpdate a.Update a.LateUpdate");
}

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
  EXPECT_EQ(TakeJournal(), "p.OnDisable c.OnDisable");
  EXPECT_FALSE(parent->transform().GetChild(0)->gameObject()->activeInHierarchy());
  world.Frame(0.02);
  EXPECT_EQ(TakeJournal(), "");  // hidden objects get no calls
  parent->SetActive(true);
  EXPECT_EQ(TakeJournal(), "p.OnEnable c.OnEnable");
  world.Frame(0.02);
  EXPECT_EQ(TakeJournal(), "p.FixedUpdate c.FixedUpdate p.Update c.Update p.LateUpdate c.LateUpdate");
}

TEST_F(LifecycleTest, ObjectCreatedUnderAHiddenParentWakesWhenShown) {
  GameObject* parent = world.CreateObject("p");
  parent->SetActive(false);
  Recorded("c", parent);
  EXPECT_EQ(TakeJournal(), "");
  parent->SetActive(true);
  EXPECT_EQ(TakeJournal(), "c.Awake c.OnEnable");
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButWaitsForStartUntilEnabled) {
  GameObject* o = world.CreateObject("a");
  o->SetActive(false);
  auto* r = o->AddComponent<Recorder>();
  r->SetEnabled(false);
  o->SetActive(true);
  EXPECT_EQ(TakeJournal(), "a.Awake");
  world.Frame(0.02);
  EXPECT_EQ(TakeJournal(), "");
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
  EXPECT_EQ(TakeJournal(), "late.Start late.FixedUpdate spawner.Update late.Update late.LateUpdate");
}

TEST_F(LifecycleTest, ReparentingUnderAHiddenObjectHidesAndKeepsTheWorldPose) {
  GameObject* hidden = world.CreateObject("h");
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
  EXPECT_EQ(World::Current(), &world);
}

// ---------------------------------------------------------------- failing calls

namespace {
// Throws from the one call named in `throwIn`.
class Thrower : public Behaviour {
 public:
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
    if (throwIn == call) throw std::runtime_error("boom");
  }
};
// The same, called through the base class (its class is not registered).
class UnregisteredThrower : public Thrower {};

class Ticker : public Behaviour {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};
}  // namespace

REGISTER_BEHAVIOUR_AS(Thrower, "Thrower", Op("Explode", &Thrower::Explode))

struct FailingCall {
  const char* call;
  bool registered;
};

class FailingCalls : public ::testing::TestWithParam<FailingCall> {};

TEST_P(FailingCalls, AreLoggedWithTheCallAndTheObjectAndTheFrameGoesOn) {
  const FailingCall& c = GetParam();
  Thrower::throwIn = c.call;
  log::Capture log;
  World w;
  Ticker* ticker = w.CreateObject("Ticker")->AddComponent<Ticker>();
  GameObject* o = w.CreateObject("Bomb");
  Thrower* t = c.registered ? o->AddComponent<Thrower>() : o->AddComponent<UnregisteredThrower>();
  if (std::string(c.call) == "Explode") t->Invoke("Explode", 0);
  EXPECT_NO_THROW({
    w.Frame(0.05);
    w.Frame(0.05);
  });
  Thrower::throwIn.clear();
  EXPECT_TRUE(log.Contains(std::string(c.call) + " of 'Bomb' failed: boom")) << ::testing::PrintToString(log.Lines());
  EXPECT_EQ(ticker->updates, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailingCalls,
    ::testing::Values(FailingCall{"Awake", true}, FailingCall{"OnEnable", true}, FailingCall{"Start", true},
                      FailingCall{"FixedUpdate", true}, FailingCall{"Update", true}, FailingCall{"LateUpdate", true},
                      FailingCall{"Explode", true}, FailingCall{"FixedUpdate", false}, FailingCall{"Update", false},
                      FailingCall{"LateUpdate", false}),
    [](const auto& info) { return std::string(info.param.call) + (info.param.registered ? "" : "Unregistered"); });
