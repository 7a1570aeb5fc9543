// Who sets the game's speed when features overlap, on the game's own level: cut-scene shots and
// slow-motion zones against the pause, the recovery offer, the result and the watch-video store (held at its
// priority, as the store will hold it). Each row plays its steps in order and names the time scale and the
// physics step that must hold afterwards.
#include <vector>

#include <gtest/gtest.h>

#include "level/cameras/cut_scene_camera_controller.h"
#include "level/cameras/slow_mo.h"
#include "level/game_controller.h"
#include "level/game_objects_container.h"
#include "level/level_test_support.h"
#include "level/time_scale_layers.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "support/error_lines.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

enum class Act {
  FullShot,     // the player's (or a boss's) shot starts
  InsetShot,    // another vehicle's inset shot starts, on a second camera
  ShotCut,      // the first shot's camera is hidden before its end
  ShotRunsOut,  // the frames go on until the first shot has ended by itself
  Pause, Resume,
  Offer,        // the near-death recovery offer opens
  Win,          // the win flow runs until its result holds the game
  ArcadeFail,   // the arcade fail flow runs until its result holds the game
  EnterZone, ExitZone,
  StoreOpen, StoreClose,
};

struct Row {
  const char* name;
  std::vector<Act> steps;
  float scale, step;
};

class TimeScaleTable : public LevelTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    NewGameWorld();
    StartLevel({0, 0, 0, 0});
    Frames(2);
  }
  CutSceneCameraController* ShotCamera(const char* name, bool player) {
    rb::GameObject* cam = world().CreateObject(name);
    cam->SetActive(false);
    cam->AddComponent<rb::Camera>();
    auto* shot = cam->AddComponent<CutSceneCameraController>();
    shot->isPlayer = player;
    return shot;
  }
  void RunUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) Frames(1);
    ASSERT_TRUE(done()) << "still waiting after " << limit << " frames";
  }
  void Play(Act act) {
    GameController& gc = *GameController::Instance();
    GameObjectsContainer& registry = *GameObjectsContainer::Instance();
    rb::Collider& player = *registry.playerGameObject->GetComponent<rb::BoxCollider>();
    auto& requests = world().timeScales();
    switch (act) {
      case Act::FullShot: first_ = ShotCamera("Full Shot", true); first_->gameObject()->SetActive(true); break;
      case Act::InsetShot: {
        CutSceneCameraController* shot = ShotCamera("Inset Shot", false);
        shot->gameObject()->SetActive(true);
        if (!first_) first_ = shot;
        break;
      }
      case Act::ShotCut: first_->gameObject()->SetActive(false); break;
      case Act::ShotRunsOut: RunUntil([&] { return !first_->gameObject()->activeSelf(); }, 2000); break;
      case Act::Pause: gc.PauseButtonPressed(); break;
      case Act::Resume: gc.ResumeButtonPressed(); break;
      case Act::Offer: gc.gameObject()->SendMessage("IsNearToDieDangerHealthZone"); break;
      case Act::Win:
        gc.LevelWin();
        RunUntil([&] { return requests.Holds(time_layer::kResult); }, 3000);
        break;
      case Act::ArcadeFail:
        rb::test::ExpectErrorLine("Level Fail Called");  // the fail flow's own diagnostic line
        gc.LevelFail();
        RunUntil([&] { return requests.Holds(time_layer::kResult); }, 3000);
        break;
      case Act::EnterZone: Zone().OnTriggerEnter(player); break;
      case Act::ExitZone: Zone().OnTriggerExit(player); break;
      case Act::StoreOpen: requests.Hold(time_layer::kStore, 0); break;
      case Act::StoreClose: requests.Release(time_layer::kStore); break;
    }
  }
  // A slow-motion zone with no volume of its own: the steps say when the player enters and leaves it.
  SlowMo& Zone() {
    if (!zone_) {
      rb::GameObject* z = world().CreateObject("Slow Zone");
      zone_ = z->AddComponent<SlowMo>();
    }
    return *zone_;
  }

  CutSceneCameraController* first_ = nullptr;
  SlowMo* zone_ = nullptr;
};

TEST_P(TimeScaleTable, TheScaleAndThePhysicsStepThatHoldAfterwards) {
  const Row& row = GetParam();
  for (Act act : row.steps) Play(act);
  EXPECT_FLOAT_EQ(world().time().timeScale(), row.scale);
  EXPECT_FLOAT_EQ(world().time().fixedDeltaTime(), row.step);
}

using enum Act;
INSTANTIATE_TEST_SUITE_P(Overlaps, TimeScaleTable, ::testing::Values(
    Row{"PauseDuringAShot", {FullShot, Pause}, 0.0001f, 0.02f},
    Row{"ResumeDuringAShot", {FullShot, Pause, Resume}, 0.2f, 0.004f},
    Row{"AShotEndingDuringAPause", {FullShot, Pause, ShotCut}, 0.0001f, 0.02f},
    Row{"ResumeAfterTheShotEndedDuringThePause", {FullShot, Pause, ShotCut, Resume}, 1.0f, 0.02f},
    Row{"ResumeUnderTheOffer", {Offer, Pause, Resume}, 0.01f, 0.02f},
    Row{"ASlowMotionExitAfterAWin", {EnterZone, Win, ExitZone}, 0.3f, 0.02f},
    Row{"AShotAfterAWin", {Win, FullShot}, 0.3f, 0.02f},
    Row{"AShotEndingAfterAWin", {Win, FullShot, ShotRunsOut}, 0.3f, 0.02f},
    Row{"AShotEndingDuringTheArcadeFail", {InsetShot, ArcadeFail, ShotCut}, 0.0f, 0.02f},
    Row{"AShotRunningOutDuringTheArcadeFail", {FullShot, ArcadeFail}, 0.0f, 0.02f},
    Row{"TheStoreClosedDuringAPause", {StoreOpen, Pause, StoreClose}, 0.0001f, 0.02f},
    Row{"TheStoreOpenedAndClosedDuringAPause", {Pause, StoreOpen, StoreClose}, 0.0001f, 0.02f},
    Row{"ResumingWithTheStoreOpen", {StoreOpen, Pause, Resume}, 0.0f, 0.02f},
    Row{"AShotEndingInsideASlowMotionZone", {EnterZone, FullShot, ShotRunsOut}, 0.25f, 0.005f},
    Row{"LeavingTheZoneDuringAShot", {EnterZone, FullShot, ExitZone}, 0.2f, 0.004f},
    Row{"AnInsetInsideAZoneKeepsTheZonesSpeed", {EnterZone, InsetShot}, 0.25f, 0.005f},
    Row{"TheFirstOfTwoShotsEnding", {FullShot, InsetShot, ShotRunsOut}, 0.8f, 0.016f},
    Row{"AZoneUnderTheOffer", {EnterZone, Offer}, 0.01f, 0.02f},
    Row{"LeavingTheZoneAfterPausing", {EnterZone, Pause, ExitZone, Resume}, 1.0f, 0.02f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
