// The level's buttons (pause, resume, restart, next, level skip, main menu, rate-us, time scale) and
// checkpoints with the respawn action.
#include "level/game_controller.h"
#include "level/time_scale_layers.h"
#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/respawn_player.h"
#include "level/level_controller.h"
#include "level_test_support.h"
#include "persistence/player_prefs_handler.h"
#include "persistence/pref_keys.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

class Buttons : public LevelTest {
 protected:
  // Looked up on each call, because loading the scene again replaces the objects of the old one.
  GameController& gc() { return *GameController::Instance(); }
  // Steps frames until the level scene has been loaded again (a new state object), at most `limit`.
  int FramesUntilReloaded(int limit = 20) {
    // The Ref turns false once the old state object is destroyed, and that ends the loop below. A
    // result equal to the limit can mean that nothing was reloaded, so callers check for strictly
    // fewer frames. With no state object at the start the result is 0.
    rb::Ref<GameStateHandler> old(GameStateHandler::Instance());
    int n = 0;
    while (old && n < limit) {
      Frames(1);
      ++n;
    }
    return n;
  }
};

// Levels count from 0 while unlocked is a number of levels, so with unlocked at 1 the newest level
// is level 0, and with 3 it is level 2.
struct NextCase {
  const char* name;
  int environment;
  int level;
  int unlocked;       // stored unlocked count of the environment
  bool skip;          // LevelSkip instead of NextButtonPressed
  int levelAfter;
  int unlockedAfter;
};

class Next : public Buttons, public ::testing::WithParamInterface<NextCase> {};

TEST_P(Next, AdvancesTheStoredLevelNeverPastTheLastAndReloads) {
  const NextCase& c = GetParam();
  NewWorld();
  PlayerPrefsHandler::SetSelectedUnlockedLevelWRTEnvFunc(c.environment, c.unlocked);
  StartLevel({0, c.environment, c.level, 0});
  // Any scale other than 1 would do: it makes the check for 1.0 below prove that the press itself
  // resets the time.
  world().time().SetTimeScale(0.3f);  // as after a win
  if (c.skip) gc().LevelSkip();
  else gc().NextButtonPressed();
  // The stored values, the time scale and the loading panel are checked before any frame runs, so
  // the press must settle them at once; only the scene load may take frames.
  EXPECT_EQ(PlayerPrefsHandler::SelectedLevelWRTEnv(), c.levelAfter);
  EXPECT_EQ(PlayerPrefsHandler::SelectedUnlockedLevelWRTEnv(), c.unlockedAfter);
  EXPECT_EQ(PlayerPrefsHandler::LevelsCompleted(), 0);  // a skip completes nothing
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
  EXPECT_TRUE(Shown("/Canvas/LoadingPanel"));
  EXPECT_LT(FramesUntilReloaded(), 20);
  EXPECT_EQ(world().activeSceneName(), "GamePlay");
  // For SkipTheNewest this gives Env1Level1: level 0 of environment 1 was left, level 1 is loaded,
  // and the unlocked count went from 1 to 2.
  const std::string expected = "Env" + std::to_string(c.environment) + "Level" + std::to_string(c.levelAfter);
  EXPECT_EQ(GameObjectsContainer::Instance()->levelController->gameObject()->name, expected);
}

// Next moves the level but leaves the unlocked count alone, as NextLevel shows with 1 before and
// after. A skip raises the count only from the newest level: level 0 with 1 unlocked gives 2, but
// level 0 with 3 unlocked stays at 3. On the last level, such as level 2 of environment 0, the
// same level loads again.
INSTANTIATE_TEST_SUITE_P(
    Levels, Next,
    ::testing::Values(NextCase{"NextLevel", 0, 0, 1, false, 1, 1},
                      NextCase{"AfterTheLastOfEnvironment0", 0, 2, 3, false, 2, 3},
                      NextCase{"AfterTheLastOfEnvironment1", 1, 1, 2, false, 1, 2},
                      NextCase{"AfterTheLastOfEnvironment2", 2, 1, 2, false, 1, 2},
                      NextCase{"SkipTheNewest", 1, 0, 1, true, 1, 2},
                      NextCase{"SkipAnOlderLevel", 0, 0, 3, true, 1, 3},
                      // The unlocked count never points past the list: the last level stays the newest.
                      NextCase{"SkipTheNewestLastLevel", 2, 1, 2, true, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Buttons, RestartReloadsTheSameLevelFreshThroughTheLoadingScreen) {
  StartLevel({0, 1, 1, 0});
  // Kills before the restart, so that a count carried over into the new run would fail the zero
  // check below.
  for (int i = 0; i < 2; ++i) gc().EnemyKilled();
  gc().PauseButtonPressed();
  gc().RestartButtonPressed();
  // The pause left the scale at a crawl; the restart has to lift it in the same call, before the
  // scene load begins.
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
  Frames(1);
  // A restart writes its progress to the label during the first frame, unlike the way to the main
  // menu, which changes the scene without touching it.
  EXPECT_EQ(Label("/Canvas/LoadingPanel/Value"), "LOADING... 0%");
  EXPECT_LT(FramesUntilReloaded(), 20);
  EXPECT_EQ(GameStateHandler::Instance()->enemiesKilled, 0);
  EXPECT_EQ(GameObjectsContainer::Instance()->levelController->gameObject()->name, "Env1Level1");
  EXPECT_FALSE(Shown("/Canvas/LoadingPanel"));
}

TEST_F(Buttons, MainMenuLoadsTheMenuDirectlyWithoutTheProgressDisplay) {
  StartLevel({0, 0, 0, 0});
  gc().PauseButtonPressed();
  gc().MainMenuButtonPressed();
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
  EXPECT_TRUE(Shown("/Canvas/LoadingPanel"));
  rb::GameObject* value = Find("/Canvas/LoadingPanel/Value");
  // The label dies with the scene, so it is watched through a Ref, which turns false on
  // destruction; the plain pointer must not be used after the frame below.
  rb::Ref<rb::GameObject> label(value);
  Frames(1);
  EXPECT_FALSE(label);  // the scene changed at the end of this frame, with nothing written
  EXPECT_EQ(world().activeSceneName(), "MainMenu");
}

TEST_F(Buttons, PauseCrawlsResumeRunsRateUsClosesAndTheTimeScaleSetter) {
  StartLevel({0, 0, 0, 0});
  gc().PauseButtonPressed();
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.0001f);
  EXPECT_TRUE(Shown("/Canvas/PausePanel"));
  EXPECT_FALSE(Shown("/Canvas/VehicleControls"));
  const double before = world().time().time();
  Frames(60);
  EXPECT_GT(world().time().time(), before);  // not stopped
  // 60 frames of 1/60 s are one real second, which at a scale of 0.0001 adds 0.0001 s of game
  // time.
  EXPECT_NEAR(world().time().time() - before, 0.0001, 1e-7);
  gc().ResumeButtonPressed();
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
  EXPECT_FALSE(Shown("/Canvas/PausePanel"));
  EXPECT_TRUE(Shown("/Canvas/VehicleControls"));
  gc().RateUsClose();
  EXPECT_FALSE(Shown("/Canvas/RateUsPanel"));
  gc().SetTimeScale(0.25f);
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.25f);
  // The operation is found by its name, so renaming it on the controller breaks scene events that
  // use the old name; the true result shows that the name was accepted.
  EXPECT_TRUE(gc().CallOperation("SetTimeScale", 0.5f));  // as a scene event calls it
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.5f);
}

class Checkpoints : public LevelTest {
 protected:
  // Read from the container each time, since every StartLevel brings a new vehicle and a pointer
  // kept from an earlier level would be stale.
  rb::GameObject* Player() { return GameObjectsContainer::Instance()->playerGameObject.get(); }
  // Reads the checkpoint pose back from the preferences, the position in metres and the rotation
  // as Euler angles in degrees. Before a checkpoint is reached the position reads as zeros.
  void StoredPose(glm::vec3& p, glm::vec3& r) {
    p = {GetFloatPref(prefkey::posX), GetFloatPref(prefkey::posY), GetFloatPref(prefkey::posZ)};
    r = {GetFloatPref(prefkey::rotX), GetFloatPref(prefkey::rotY), GetFloatPref(prefkey::rotZ)};
  }
};

TEST_F(Checkpoints, RespawnWithNoCheckpointEverRecordedGoesToTheOriginUnturned) {
  StartLevel({0, 0, 1, 0});
  rb::GameObject* car = Player();
  // A car that already stood at the origin would pass the position check below without being
  // moved.
  ASSERT_NE(car->transform().position(), glm::vec3(0));
  auto* body = car->GetComponent<rb::RigidBody>();
  // The frozen body, the held time layer and the hidden controls are the state a respawn has to
  // undo; each has its own check after the call.
  body->isKinematic = true;
  world().timeScales().Hold(time_layer::kRecoveryOffer, 0.0001f);
  Find("/Canvas/VehicleControls")->SetActive(false);
  GameController::Instance()->RespawnPlayerPosition();
  EXPECT_EQ(car->transform().position(), glm::vec3(0));
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared:
  // 1 means unturned whichever sign comes back.
  EXPECT_NEAR(glm::abs(glm::dot(car->transform().rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5);
  EXPECT_FALSE(Shown("/Canvas/RespawnPanel"));
  EXPECT_FALSE(Shown("/Canvas/LevelFailPanel"));
  EXPECT_TRUE(Shown("/Canvas/VehicleControls"));
  EXPECT_FALSE(body->isKinematic);
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
  EXPECT_FALSE(GameStateHandler::Instance()->isLevelFailedCalledFlag);  // the flags stay as they are
}

TEST_F(Checkpoints, DrivingThroughACheckpointStoresItsPoseForLaterLevels) {
  StartLevel({0, 0, 0, 0});
  rb::GameObject* car = Player();
  // Start and heading are fixed so that the car runs straight along +z through both volumes,
  // whatever start the level gave it.
  car->transform().SetPosition({0, 0, 0});
  car->transform().SetEulerAngles({0, 0, 0});
  rb::GameObject* checkpoint = world().CreateObject("Checkpoint");
  checkpoint->tag = "Respawn";
  checkpoint->transform().SetPosition({0, 0, 12});
  checkpoint->transform().SetEulerAngles({0, 45, 0});
  auto* box = checkpoint->AddComponent<rb::BoxCollider>();
  box->isTrigger = true;
  box->size = {6, 4, 2};
  // The same kind of trigger without the tag, placed first on the path: it spans z 5 to 7 and the
  // checkpoint z 11 to 13.
  rb::GameObject* other = world().CreateObject("NotACheckpoint");
  other->transform().SetPosition({0, 0, 6});
  auto* otherBox = other->AddComponent<rb::BoxCollider>();
  otherBox->isTrigger = true;
  otherBox->size = {6, 4, 2};
  car->GetComponent<rb::RigidBody>()->SetVelocity({0, 0, 10});

  glm::vec3 p, r;
  // At 10 m/s 45 frames of 1/60 s cover 7.5 m, beyond the untagged volume but short of the
  // checkpoint; the 60 frames after that carry the car past z 13.
  Frames(45);  // through the untagged volume only
  StoredPose(p, r);
  EXPECT_EQ(p, glm::vec3(0));
  Frames(60);
  StoredPose(p, r);
  // What is stored is the pose of the checkpoint itself, z 12 and yaw 45, not that of the car,
  // which arrives with yaw 0.
  EXPECT_NEAR(p.z, 12, 1e-4);
  EXPECT_NEAR(r.y, 45, 1e-3);

  // A later level run (a new scene load) respawns there.
  StartLevel({0, 1, 0, 0});
  // The checkpoint object belonged to the earlier scene, so the pose can only come from the
  // preferences; it is applied in another environment just the same.
  GameController::Instance()->RespawnPlayerPosition();
  EXPECT_NEAR(Player()->transform().position().z, 12, 1e-4);
  EXPECT_NEAR(Player()->transform().eulerAngles().y, 45, 1e-3);
}

TEST_F(Checkpoints, ASecondRespawnPlayerDestroysItsObjectAtOnce) {
  StartLevel({0, 0, 0, 0});
  RespawnPlayer* first = RespawnPlayer::Instance();
  ASSERT_NE(first, nullptr);
  auto car = world().content().LoadTemplate("templates/vehicles/car_b.json");
  rb::Ref<rb::GameObject> second(world().Instantiate(*car));
  EXPECT_FALSE(second);  // gone before Instantiate returned
  // Destroying the surplus object must not clear the instance, which still belongs to the first
  // car.
  EXPECT_EQ(RespawnPlayer::Instance(), first);
}

TEST_F(Checkpoints, PlayerDeadIsTheMarkerLastActivated) {
  StartLevel({0, 0, 0, 0});
  rb::GameObject* car = Player();
  EXPECT_EQ(PlayerDead::Instance(), car->GetComponent<PlayerDead>());
  rb::GameObject* other = world().CreateObject("Other");
  // Adding the component to an active object activates it, so the new marker takes over at once
  // from the one on the car.
  auto* marker = other->AddComponent<PlayerDead>();
  EXPECT_EQ(PlayerDead::Instance(), marker);
  // Hiding and showing the car activates its marker again, which makes it the latest one.
  car->SetActive(false);
  car->SetActive(true);
  EXPECT_EQ(PlayerDead::Instance(), car->GetComponent<PlayerDead>());
  // The marker on the other object is still alive here, yet the instance becomes null instead of
  // falling back to it.
  world().DestroyImmediate(car);
  EXPECT_EQ(PlayerDead::Instance(), nullptr);  // no search for another
}

}  // namespace
