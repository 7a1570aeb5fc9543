// The animation component: triggers and states, end-of-state transitions, the effects over transforms,
// colours and alpha, switching it off and on, and controllers from content.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/animation/animator.h"
#include "platform/animation/color_target.h"
#include "platform/core/content_error.h"
#include "platform/core/world.h"

using namespace rb;

namespace {

// Keeps the animated colour in memory so that tests can read back what the animator wrote. The
// four channels start with different values, so a write to the wrong one shows.
class Tint : public Behaviour, public ColorTarget {
 public:
  glm::vec4 c{1, 0.5f, 0.25f, 0.8f};
  glm::vec4 animatedColor() const override { return c; }
  void SetAnimatedColor(const glm::vec4& v) override { c = v; }
};

AnimatorControllerRef Controller(const char* text) { return AnimatorController::Parse(nlohmann::json::parse(text)); }

// "FadeIn" leaves for "Shown" without a trigger, so it hands over when its clip ends. "Pulse" and
// "Slide" can be entered from any state but have no way out of their own, and "Shown" has no clip,
// so it leaves the values of the state before it in place.
const char* kPopup = R"({
  "defaultState": "Hidden",
  "states": [
    { "name": "Hidden", "clip": { "tracks": [ { "property": "alpha", "keys": [[0, 0]] } ] } },
    { "name": "FadeIn", "clip": { "preset": "fadeIn", "duration": 0.5 } },
    { "name": "Shown" },
    { "name": "Pulse", "loop": true, "clip": { "preset": "pulse", "duration": 1, "amount": 0.5 } },
    { "name": "Slide", "clip": { "duration": 1, "tracks": [
        { "path": "Icon", "property": "position", "relative": true, "keys": [[0, 0, 0, 0], [1, 10, 0, 0]] } ] } }
  ],
  "transitions": [
    { "from": "Hidden", "trigger": "Show", "to": "FadeIn" },
    { "from": "FadeIn", "to": "Shown" },
    { "from": "Any", "trigger": "Animate", "to": "Pulse" },
    { "from": "Any", "trigger": "Slide", "to": "Slide" }
  ] })";

struct Popup {
  World world;
  GameObject* object;
  GameObject* icon;
  Tint* tint;
  Animator* anim;
  Popup() {
    object = world.CreateObject("Popup");
    icon = world.CreateObject("Icon", object);
    // The rest position is not zero, so a relative track can be told from one that writes absolute
    // values.
    icon->transform().SetLocalPosition({5, 1, 0});
    tint = object->AddComponent<Tint>();
    object->SetActive(false);  // content is read before the component wakes
    anim = object->AddComponent<Animator>();
    anim->controller = Controller(kPopup);
    // Waking the object enters the default state and applies its first pose at once: the tint's
    // alpha is already 0 before any frame has run.
    object->SetActive(true);
  }
  // Runs whole frames of 0.02 s, rounded to the nearest count: 0.26 s gives 13 frames. Rounding
  // matters because 0.26f * 50 may land just below 13 and a plain cast would drop a frame.
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(std::lround(s * 50)); ++i) world.Frame(0.02);
  }
};

TEST(Animation, TriggerStartsAFadeThatEndsInTheNextState) {
  Popup p;
  EXPECT_EQ(p.anim->currentStateName(), "Hidden");
  EXPECT_FLOAT_EQ(p.tint->c.a, 0);
  p.Seconds(0.2f);
  EXPECT_EQ(p.anim->currentStateName(), "Hidden");  // no trigger, no change
  p.anim->SetTrigger("Show");
  p.Seconds(0.26f);  // the frame of the trigger plus a quarter second
  EXPECT_EQ(p.anim->currentStateName(), "FadeIn");
  // One frame is 0.02 / 0.5 = 4 % of the fade's length, so the tolerance has to allow for the
  // frame spent on taking the trigger.
  EXPECT_NEAR(p.tint->c.a, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(p.tint->c.r, 1);  // a fade changes the alpha only
  EXPECT_FALSE(p.anim->IsTriggerSet("Show"));  // used up
  // 13 + 15 frames make 0.56 s since the trigger, just past the 0.5 s fade.
  p.Seconds(0.3f);
  EXPECT_EQ(p.anim->currentStateName(), "Shown");
  EXPECT_FLOAT_EQ(p.tint->c.a, 1);
}

TEST(Animation, TriggerWithoutATransitionStaysSetUntilOneTakesItOrItIsReset) {
  Popup p;
  p.anim->SetTrigger("Nowhere");
  p.Seconds(0.1f);
  EXPECT_TRUE(p.anim->IsTriggerSet("Nowhere"));
  p.anim->ResetTrigger("Nowhere");
  EXPECT_FALSE(p.anim->IsTriggerSet("Nowhere"));
  // "Show" only leaves "Hidden": fired elsewhere it waits for a state that takes it.
  p.anim->SetTrigger("Animate");
  // The trigger is taken during these frames, so "Pulse" is already running when "Show" is set. It
  // loops and has no transition for "Show", which therefore stays pending.
  p.Seconds(0.1f);
  p.anim->SetTrigger("Show");
  p.Seconds(0.1f);
  EXPECT_EQ(p.anim->currentStateName(), "Pulse");
  EXPECT_TRUE(p.anim->IsTriggerSet("Show"));
}

TEST(Animation, PulseLoopsOverTheRestScale) {
  Popup p;
  p.object->transform().SetLocalScale({2, 2, 2});
  p.anim->Play("Pulse");
  // Step advances the animator alone, without a world frame. The three steps add up to 0.5, 1 and
  // 2.5 s, which in a 1 s loop are the phases 0.5, 0 and 0.5. With an amount of 0.5 the scale is 1
  // + 0.5 = 1.5 at mid-beat and back at 1 where the loop wraps.
  p.anim->Step(0.5f);
  // Relative to the rest scale taken when the component first bound (1), not to what code set since.
  EXPECT_NEAR(p.object->transform().localScale().x, 1.5f, 1e-4);
  p.anim->Step(0.5f);
  EXPECT_NEAR(p.object->transform().localScale().x, 1, 1e-4);
  p.anim->Step(1.5f);  // looped: half-way through the second beat
  EXPECT_NEAR(p.object->transform().localScale().x, 1.5f, 1e-4);
}

TEST(Animation, RelativeTrackMovesAChildFromItsRestPosition) {
  Popup p;
  p.anim->SetTrigger("Slide");
  // A step of no length takes the trigger without using up time, so the next 0.5 s count from the
  // start of "Slide".
  p.anim->Step(0);
  p.anim->Step(0.5f);
  EXPECT_NEAR(p.icon->transform().localPosition().x, 10, 1e-4);  // 5 + half of 10
  EXPECT_NEAR(p.icon->transform().localPosition().y, 1, 1e-4);
  // The clip does not loop, so 5.5 s in it still gives its last key: 5 + 10 = 15. The offset is
  // added to the rest position, not to the current one, otherwise it would grow with every step.
  p.anim->Step(5);
  EXPECT_NEAR(p.icon->transform().localPosition().x, 15, 1e-4);  // holds the last key
}

// A state that hands over at its end shows its last key first, also when the frames that add up to its
// length fall a hair short of it (228 frames of 1/60 s for a 3.8 s wait).
TEST(Animation, AStepKeyAtTheEndOfAStateIsShownBeforeItHandsOver) {
  World world;
  GameObject* root = world.CreateObject("Timer");
  GameObject* shown = world.CreateObject("Shot", root);
  // The target starts switched off, so the track has to find it by its path while it is inactive.
  shown->SetActive(false);
  root->SetActive(false);
  auto* anim = root->AddComponent<Animator>();
  anim->controller = Controller(R"({ "defaultState": "Wait", "states": [
      { "name": "Wait", "clip": { "duration": 3.8, "tracks": [
          { "path": "Shot", "property": "active", "ease": "step", "keys": [[0, 0], [3.8, 1]] } ] } },
      { "name": "Done" } ],
    "transitions": [ { "from": "Wait", "to": "Done" } ] })");
  root->SetActive(true);
  // 227 / 60 is about 3.783 s, still before the key at 3.8 s. The step ease holds 0, which means
  // inactive, right up to that key.
  for (int i = 0; i < 227; ++i) world.Frame(1.0 / 60.0);
  EXPECT_FALSE(shown->activeSelf());
  // Frame 228 reaches 3.8 s except for rounding in the sum, so a few spare frames are allowed. The
  // loop stops as soon as the state is left; "Done" has no clip, so the object can only have been
  // switched on by the last key of "Wait".
  for (int i = 0; i < 3 && anim->currentStateName() == "Wait"; ++i) world.Frame(1.0 / 60.0);
  EXPECT_EQ(anim->currentStateName(), "Done");
  EXPECT_TRUE(shown->activeSelf());
}

TEST(Animation, SwitchedOffItHoldsThePoseAndSwitchedOnItGoesOn) {
  Popup p;
  p.anim->SetTrigger("Show");
  p.Seconds(0.1f);
  p.anim->SetEnabled(false);
  float held = p.tint->c.a;
  // A full second would be enough to finish the 0.5 s fade, so staying in "FadeIn" shows that the
  // state's time stands still as well as the colour.
  p.Seconds(1);
  EXPECT_FLOAT_EQ(p.tint->c.a, held);
  EXPECT_EQ(p.anim->currentStateName(), "FadeIn");
  p.anim->SetEnabled(true);
  p.Seconds(1);
  EXPECT_EQ(p.anim->currentStateName(), "Shown");
}

TEST(Animation, PlayRestartsAStateFromItsBeginningOnTheLayerThatHoldsIt) {
  RunOptions o;
  o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/tests/platform/animation/fixtures/content";
  World world(o);
  world.LoadSceneNow("Showroom");
  auto* mask = world.Find("/PlanMask")->GetComponent<Animator>();
  ASSERT_EQ(mask->layerCount(), 2);
  // Play is given no layer: it finds the one that holds the state, here layer 1, and leaves layer
  // 0 in "Idle".
  EXPECT_TRUE(mask->Play("vehicleselectionplananim"));
  EXPECT_EQ(mask->currentStateName(1), "vehicleselectionplananim");
  EXPECT_EQ(mask->currentStateName(0), "Idle");
  for (int i = 0; i < 25; ++i) world.Frame(0.02);
  EXPECT_NEAR(mask->stateTime(1), 0.5f, 1e-4);
  EXPECT_TRUE(mask->Play("vehicleselectionplananim"));  // chosen again: from the start
  // No frame runs between Play and these checks. The restart sets the time to 0 and writes the
  // first pose, a scale of 0.85, within the call itself.
  EXPECT_FLOAT_EQ(mask->stateTime(1), 0);
  EXPECT_NEAR(mask->gameObject()->transform().localScale().x, 0.85f, 1e-4);
  for (int i = 0; i < 60; ++i) world.Frame(0.02);
  EXPECT_EQ(mask->currentStateName(1), "Rest");  // played through
  EXPECT_NEAR(mask->gameObject()->transform().localScale().x, 1, 1e-4);
  // An unknown name is answered with false rather than an exception.
  EXPECT_FALSE(mask->Play("NoSuchState"));
}

TEST(Animation, UnscaledAnimationRunsWhileTheGameIsPaused) {
  RunOptions o;
  o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/tests/platform/animation/fixtures/content";
  World world(o);
  world.LoadSceneNow("Showroom");
  // At this scale the 30 frames below last 0.5 s of real time but only 0.00005 s of game time. The
  // banner must finish its move in the first, while the mask's state must stay under 0.001 s in
  // the second.
  world.time().SetTimeScale(0.0001f);
  GameObject* banner = world.Find("/Banner");
  EXPECT_NEAR(banner->transform().localPosition().y, -100, 1e-3);
  for (int i = 0; i < 30; ++i) world.Frame(1.0 / 60);
  EXPECT_NEAR(banner->transform().localPosition().y, 0, 1e-3);
  auto* mask = world.Find("/PlanMask")->GetComponent<Animator>();
  mask->Play("vehicleselectionplananim");
  for (int i = 0; i < 30; ++i) world.Frame(1.0 / 60);
  EXPECT_LT(mask->stateTime(1), 0.001f);  // game time barely moves
}

struct BadController {
  const char* text;
  const char* message;
};
class BadControllers : public ::testing::TestWithParam<BadController> {};

// Only FieldError counts as a refusal. Any other exception type leaves the test body and is
// reported by the framework as a failure.
TEST_P(BadControllers, AreRefusedWithTheReason) {
  try {
    Controller(GetParam().text);
    FAIL() << "accepted";
  } catch (const FieldError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// A transition without a trigger is accepted from a named state, where it means the end of that
// state, but not from "Any". The number of values in a key depends on the property: alpha takes
// one, position three.
INSTANTIATE_TEST_SUITE_P(
    Animation, BadControllers,
    ::testing::Values(
        BadController{R"({"states": []})", "at least one state"},
        BadController{R"({"states": [{"name": "A"}, {"name": "A"}]})", "second state named 'A'"},
        BadController{R"({"states": [{"name": "A"}], "defaultState": "B"})", "no state named 'B'"},
        BadController{R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C"}]})", "no state named 'C'"},
        BadController{R"({"states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A"}]})", "needs a \"trigger\""},
        BadController{R"({"states": [{"name": "A", "clip": {"preset": "wobble"}}]})", "unknown preset 'wobble'"},
        BadController{R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "size", "keys": [[0, 1]]}]}}]})",
                      "unknown property 'size'"},
        BadController{R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "alpha", "keys": [[1, 1], [0, 0]]}]}}]})",
                      "not go back"},
        BadController{R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "position", "keys": [[0, 1]]}]}}]})",
                      "3 value(s)"},
        BadController{R"({"states": [{"name": "A", "colour": 1}]})", "unknown key 'colour'"}));

TEST(Animation, BrokenControllerFileStopsTheSceneWithItsName) {
  RunOptions o;
  o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/tests/platform/animation/fixtures/content";
  World world(o);
  nlohmann::json scene = nlohmann::json::parse(R"({ "objects": [ { "name": "X",
      "behaviours": [ { "type": "Animator", "controller": "animations/missing.json" } ] } ] })");
  try {
    // The missing file must already be noticed while the scene is built, before any frame runs.
    // The message has to name both the file and the field that refers to it.
    world.content().BuildScene("Broken", scene);
    FAIL() << "accepted";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("animations/missing.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("controller"), std::string::npos) << e.what();
  }
}

}  // namespace
