// The level bootstrap by mode and environment, the registries and the game controller's registration,
// kills and coins, and the level's fields of the run summary.
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "level/game_controller.h"
#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/level_controller.h"
#include "level/ui_objects_container.h"
#include "level_test_support.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/run_summary.h"
#include "platform/store/player_prefs.h"
#include "platform/weapons/damage.h"
#include "platform/weapons/weapon_controller.h"
#include "support/error_lines.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

// One row of the bootstrap table. The choice holds mode, environment, level and vehicle, in that
// order. Since -1 equals no index in the loops over cut-scenes and coin sets, it demands that all
// of them stay hidden.
struct BootstrapCase {
  const char* name;
  Choice choice;
  const char* level;       // root name of the level built, or nullptr for none
  int introShown;          // cut-scene started (-1: none)
  int coinSetShown;        // coins-mode coin set shown (-1: none)
  bool freeModeObjectsHidden;
  const char* errorLine = nullptr;  // the error line the case logs, if any
};

class Bootstrap : public LevelTest, public ::testing::WithParamInterface<BootstrapCase> {};

// Checks what the stored choice turns into: the level with its player vehicle and kill target,
// then the cut-scene, the coin set and the free-mode objects. A choice that leads to no level must
// still leave a working scene with its scenery.
TEST_P(Bootstrap, BuildsTheLevelOfTheStoredModeAndEnvironment) {
  const BootstrapCase& c = GetParam();
  // The line is logged while the level starts, so it has to be announced beforehand.
  if (c.errorLine) rb::test::ExpectErrorLine(c.errorLine);
  StartLevel(c.choice);
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  ASSERT_NE(registry, nullptr);
  EXPECT_TRUE(Shown("/Environment"));  // the scenery shows in every case

  if (c.level) {
    // The assertions stop the test here if nothing was built, because the lines below follow these
    // references.
    ASSERT_TRUE(registry->levelController);
    EXPECT_EQ(registry->levelController->gameObject()->name, c.level);
    ASSERT_TRUE(registry->playerGameObject);
    // The player vehicle stands on the level's spawn pose.
    const rb::Transform& spawn = registry->levelController->playerPosition->transform();
    EXPECT_EQ(registry->playerGameObject->transform().position(), spawn.position());
    // The angle is recovered from a rotation and gets a small tolerance, while the position is
    // copied and compared exactly.
    EXPECT_NEAR(registry->playerGameObject->transform().eulerAngles().y, 90, 1e-3);
    // The target travels from the built level to the game state and from there to the display, and
    // all three must agree.
    EXPECT_EQ(GameStateHandler::Instance()->totalEnimiesToKill, registry->levelController->tagetkill);
    EXPECT_EQ(Label("/Canvas/Hud/Target"), std::to_string(registry->levelController->tagetkill));
  } else {
    // Without a level there is no player either, and the target label stays blank instead of
    // showing 0.
    EXPECT_FALSE(registry->levelController);
    EXPECT_FALSE(registry->playerGameObject);
    EXPECT_EQ(world().FindWithTag("Player"), nullptr);
    EXPECT_EQ(Label("/Canvas/Hud/Target"), "");
  }

  // The intro cut-scene shows 0.01 s of game time after the start, the others never.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown("/CutScenes/Intro" + std::to_string(i)));
  // Two frames carry the game time past the 0.01 s delay; the loop above has checked that nothing
  // shows before it.
  Frames(2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Shown("/CutScenes/Intro" + std::to_string(i)), i == c.introShown) << i;
    EXPECT_EQ(Shown("/CoinSets/Coins" + std::to_string(i)), i == c.coinSetShown) << i;
  }
  EXPECT_EQ(Shown("/FreeModeOnly/A"), !c.freeModeObjectsHidden);
  EXPECT_EQ(Shown("/FreeModeOnly/B"), !c.freeModeObjectsHidden);
}

// The rows show which stored numbers each mode uses. Mode 0 takes environment and level, so {0, 0,
// 2, 0} builds Env0Level2. Mode 3 builds from the same levels and adds the coin set of its
// environment. Mode 1 takes the environment alone, so the stored level 7 does no harm. Mode 2
// ignores both, which is why environment 7 logs no error there. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, Bootstrap,
    ::testing::Values(
        BootstrapCase{"ArcadeLevelOfEnvironment0", {0, 0, 2, 0}, "Env0Level2", 0, -1, false},
        BootstrapCase{"ArcadeLevelOfEnvironment2", {0, 2, 1, 1}, "Env2Level1", 2, -1, false},
        BootstrapCase{"CoinsModeShowsTheCoinSet", {3, 1, 0, 0}, "Env1Level0", 1, 1, false},
        BootstrapCase{"SurvivalLevelOfTheEnvironment", {1, 2, 7, 0}, "Survival2", 2, -1, false},
        BootstrapCase{"FreeModeWithAnyEnvironment", {2, 7, 0, 0}, "Free", -1, -1, true},
        BootstrapCase{"FreeModeWithEnvironment1", {2, 1, 0, 0}, "Free", -1, -1, true},
        BootstrapCase{"ArcadeEnvironment3OnlyScenery", {0, 3, 0, 0}, nullptr, -1, -1, false,
                      "The saved environment (3) does not exist."},
        BootstrapCase{"SurvivalEnvironmentMinus1OnlyScenery", {1, -1, 0, 0}, nullptr, -1, -1, false,
                      "The saved environment (-1) does not exist."},
        BootstrapCase{"UnknownModeOnlyScenery", {4, 0, 0, 0}, nullptr, -1, -1, false,
                      "The saved game mode (4) does not exist."},
        // A stored level past the environment's templates plays the newest level opened there (the first).
        BootstrapCase{"ArcadeLevelPastTheListPlaysTheNewestOpenLevel", {0, 1, 2, 0}, "Env1Level0", 1, -1, false,
                      "the saved level 2 of environment 1 does not exist"}),
    [](const auto& info) { return std::string(info.param.name); });

class Level : public LevelTest {};

// The two starts differ in the vehicle number alone. Vehicle 1 has a template and is spawned as
// CarB; vehicle 5 is owned but has none, so the level falls back to vehicle 0 and is still built.
TEST_F(Level, ChosenVehicleIsSpawnedAndAVehicleNumberWithoutTemplateDrivesTheFreeOne) {
  rb::test::ExpectErrorLine("no player vehicle 5; driving vehicle 0 instead");
  // Both are bought: a vehicle never bought is not played at all (see the ownership tests).
  NewWorld();
  // The purchases are written into the new world's store before the first start, and the second
  // start still relies on the one for vehicle 5.
  rb::PlayerPrefs::SetInt("VehiclePurchaseIndex1", 1);
  rb::PlayerPrefs::SetInt("VehiclePurchaseIndex5", 1);
  StartLevel({0, 0, 0, 1});
  ASSERT_TRUE(GameObjectsContainer::Instance()->playerGameObject);
  EXPECT_EQ(GameObjectsContainer::Instance()->playerGameObject->name, "CarB");

  StartLevel({0, 0, 0, 5});
  ASSERT_TRUE(GameObjectsContainer::Instance()->playerGameObject);
  EXPECT_EQ(GameObjectsContainer::Instance()->playerGameObject->name, "CarA");  // vehicle 0, owned by all
  // After the fallback the selected vehicle reads as the one driven, not as the 5 that was asked
  // for.
  EXPECT_EQ(PlayerPrefsHandler::PlayerSelected(), 0);
  EXPECT_TRUE(GameObjectsContainer::Instance()->levelController);
}

// The label must be filled by the first frame, with no coin earned or spent to trigger it, and
// showing the balance must not change it.
TEST_F(Level, FirstFrameShowsTheStoredCoinBalance) {
  NewWorld();
  PlayerPrefsHandler::SetCoins(1234);
  StartLevel({0, 0, 0, 0});
  Frames(1);
  EXPECT_EQ(Label("/Canvas/Hud/Coins"), "1234");
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 1234);
}

// The supplies' displays belong to the resources: when the level starts it asks what answers its
// SuppliesDisplay on the controller's object to show them, once.
TEST_F(Level, FirstFrameAsksTheSuppliesOnTheControllersObjectToShowThemselves) {
  StartLevel({0, 0, 0, 0});
  // Added after the level is started but before its first frame, which is still in time because
  // the request goes out in that frame.
  auto* supplies = GameController::Instance()->gameObject()->AddComponent<TestSupplies>();
  // The second frame is there to catch a repeated request: the count must still be 1.
  Frames(2);
  EXPECT_EQ(supplies->shown, 1);
}

// A pickup adds 20 to the coin counter and one to the kill count, so three pickups give 60 and one
// real kill then makes 4. Only that kill raises the pop-up and pays 100 into the stored balance.
// With a target of 5 the level is not yet won.
TEST_F(Level, CoinPickupsCountLikeKillsAndKillsPay) {
  StartLevel({0, 0, 2, 0});  // target 5
  Frames(1);
  GameController* gc = GameController::Instance();
  for (int i = 0; i < 3; ++i) gc->CoinsCollection();
  EXPECT_EQ(Label("/Canvas/CoinCounter"), "60");
  EXPECT_FALSE(Shown("/Canvas/Hud/KillPopUp"));
  gc->EnemyKilled();
  EXPECT_EQ(Label("/Canvas/Hud/Kills"), "4");
  EXPECT_EQ(Label("/Canvas/Hud/KillPopUp/Count"), "4");
  EXPECT_TRUE(Shown("/Canvas/Hud/KillPopUp"));
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 100);  // rewardAmount per kill; pickups pay nothing here
  EXPECT_EQ(Label("/Canvas/Hud/Coins"), "100");
  EXPECT_FALSE(GameStateHandler::Instance()->isLevelWinCalledFlag);
}

TEST_F(Level, ObjectToOffAndRewardOnKill) {
  StartLevel({0, 0, 0, 0});
  GameController* gc = GameController::Instance();
  // Switched on first, so that the check after ObjectToOff proves a change.
  Find("/Canvas/Other")->SetActive(true);
  gc->ObjectToOff();
  EXPECT_FALSE(Shown("/Canvas/Other"));

  rb::GameObject* where = world().CreateObject("Wreck");
  where->transform().SetPosition({4, 0, 9});
  // The reward appears as a new root object at the position of the object passed in, here (4, 0,
  // 9).
  gc->RewardOnKill(where);
  rb::GameObject* pickup = world().Find("/Pickup");
  ASSERT_NE(pickup, nullptr);
  EXPECT_EQ(pickup->transform().position(), glm::vec3(4, 0, 9));
  gc->RewardOnKill(nullptr);  // no place: nothing
}

// A surplus controller removes its own component and leaves the object it sits on alone, since
// that object may carry other things. The registries behave differently: a duplicate there takes
// its whole object with it.
TEST_F(Level, SecondControllerDestroysOnlyItsBehaviourAndBuildsNothing) {
  StartLevel({0, 0, 0, 0});
  GameController* first = GameController::Instance();
  rb::GameObject* other = world().CreateObject("SecondController");
  other->AddComponent<GameController>();
  // The frame lets the removal happen, and it would also give a second controller that survived
  // the chance to build another level and player, which the counts below would show.
  Frames(1);
  EXPECT_EQ(other->GetComponent<GameController>(), nullptr);
  EXPECT_TRUE(rb::Ref<rb::GameObject>(other));
  EXPECT_EQ(GameController::Instance(), first);
  EXPECT_EQ(world().FindObjectsOfType<LevelController>().size(), 1u);
  EXPECT_EQ(world().FindGameObjectsWithTag("Player").size(), 1u);
}

// Instance() gives a controller in the menu scene as well, and the same one when asked twice. That
// one has no level to act on, so its calls must do nothing, and it must give way once a level
// brings its own controller.
TEST_F(Level, BareControllerOutsideTheLevelDoesNotBlockTheLevelsOwn) {
  NewWorld();
  world().LoadSceneNow("MainMenu");
  GameController* bare = GameController::Instance();
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(GameController::Instance(), bare);
  bare->RewardedAdCallBack();  // nothing to act on: no crash, nothing paid
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 0);
  bare->RestartButtonPressed();  // no level to reload: the menu stays
  // A restart that was wrongly accepted would need some frames to change the scene, so the name is
  // checked after three.
  Frames(3);
  EXPECT_EQ(world().activeSceneName(), "MainMenu");

  StartLevel({0, 0, 0, 0});
  GameController* real = GameController::Instance();
  // The old pointer is only compared here and not followed, because the scene it came from has
  // been replaced.
  EXPECT_NE(real, bare);
  EXPECT_EQ(real->gameObject(), Find("/GameController"));
  EXPECT_TRUE(GameObjectsContainer::Instance()->levelController);
}

// The first registry stays the instance both while the duplicate still exists and after it is
// gone. The duplicate is held by a Ref, which turns false once its object is destroyed; a plain
// pointer could not tell.
TEST_F(Level, DuplicateRegistryDestroysItsOwnObjectAndTheFirstStays) {
  StartLevel({0, 0, 0, 0});
  GameObjectsContainer* first = GameObjectsContainer::Instance();
  UiObjectsContainer* panels = UiObjectsContainer::Instance();
  rb::Ref<rb::GameObject> dup(world().CreateObject("Duplicate"));
  dup->AddComponent<GameObjectsContainer>();
  dup->AddComponent<UiObjectsContainer>();
  EXPECT_EQ(GameObjectsContainer::Instance(), first);
  Frames(1);
  EXPECT_FALSE(dup);
  EXPECT_EQ(GameObjectsContainer::Instance(), first);
  EXPECT_EQ(UiObjectsContainer::Instance(), panels);
}

TEST_F(Level, RegistryFoundBeforeItsOwnCreationKeepsItself) {
  NewWorld();
  rb::GameObject* holder = world().CreateObject("Holder");
  // Hidden before the component is added, so that its Awake waits until the object is shown.
  holder->SetActive(false);
  auto* registry = holder->AddComponent<GameObjectsContainer>();
  EXPECT_EQ(GameObjectsContainer::Instance(), nullptr);  // hidden: not found
  holder->SetActive(true);  // Awake now
  EXPECT_EQ(GameObjectsContainer::Instance(), registry);

  // Asked first from another object's Awake, before the registry's own Awake in the same scene.
  NewWorld();
  rb::GameObject* root = world().CreateObject("Root");
  root->SetActive(false);
  // Asks for the registry during Awake. It is added to the object before the registry, so its
  // question comes before the registry's own Awake has run.
  struct Asker : rb::Behaviour {
    GameObjectsContainer* seen = nullptr;
    void Awake() override { seen = GameObjectsContainer::Instance(); }
  };
  auto* asker = root->AddComponent<Asker>();
  auto* later = root->AddComponent<GameObjectsContainer>();
  root->SetActive(true);
  // The lookup has to find a registry that is active but has not run its Awake yet.
  EXPECT_EQ(asker->seen, later);
  EXPECT_EQ(GameObjectsContainer::Instance(), later);
  EXPECT_TRUE(rb::Ref<rb::GameObject>(root));
  // By now the registry is already known as the instance when its own Awake runs. If it took that
  // for somebody else, it would destroy its object as a duplicate, and the loss might show only
  // after a frame, so the object is checked before and after one.
  Frames(1);
  EXPECT_TRUE(rb::Ref<rb::GameObject>(root));  // its own creation step kept it
}

// The getters remember the components they found, so replacing the vehicle must make them search
// again instead of returning those of the old car.
TEST_F(Level, ComponentGettersFollowAReplacedPlayerVehicle) {
  StartLevel({0, 0, 0, 0});
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  rb::GameObject* first = registry->playerGameObject.get();
  rb::DamageComponent* firstDamage = registry->Player_Damage_Component();
  ASSERT_NE(firstDamage, nullptr);
  EXPECT_EQ(firstDamage->gameObject(), first);
  EXPECT_EQ(registry->Player_WeaponController_Component(), nullptr);  // this car has no weapons

  // The new car itself carries neither component. Both sit on a hidden child, so the search has to
  // go below the vehicle and include inactive objects.
  rb::GameObject* second = world().CreateObject("NewCar");
  rb::GameObject* turret = world().CreateObject("Turret", second);
  turret->SetActive(false);
  auto* weapons = turret->AddComponent<rb::WeaponController>();
  auto* damage = turret->AddComponent<rb::DamageComponent>();
  // The registry is pointed at the new car before the old one is destroyed, so that it does not
  // refer to a dead object in between.
  registry->playerGameObject = second;
  world().DestroyImmediate(first);
  EXPECT_EQ(registry->Player_Damage_Component(), damage);  // the old cache is gone
  EXPECT_EQ(registry->Player_WeaponController_Component(), weapons);  // found below, hidden too
}

// The summary reads the stored choice together with the live counts. The coins show the stored
// balance after the kill's reward, 70 + 100 = 170.
TEST_F(Level, SummaryCarriesTheLevelFields) {
  rb::test::ExpectErrorLine("The saved environment (3) does not exist.");
  NewWorld();
  PlayerPrefsHandler::SetCoins(70);
  StartLevel({3, 1, 1, 0});
  GameController::Instance()->EnemyKilled();
  nlohmann::json s = rb::BuildRunSummary(world());
  EXPECT_EQ(s["scene"], "GamePlay");
  EXPECT_EQ(s["mode"], 3);
  EXPECT_EQ(s["environment"], 1);
  EXPECT_EQ(s["level"], 1);
  EXPECT_EQ(s["kills"], 1);
  EXPECT_EQ(s["target"], 4);
  EXPECT_EQ(s["won"], false);
  EXPECT_EQ(s["failed"], false);
  EXPECT_EQ(s["coins"], 170);

  // With no level built the target is null, not 0, so a reader can tell a missing target from a
  // real one. The kill from the level before must not carry over.
  StartLevel({0, 3, 0, 0});  // no level built
  s = rb::BuildRunSummary(world());
  EXPECT_TRUE(s["target"].is_null());
  EXPECT_EQ(s["kills"], 0);

  // Outside the level scene the level's fields are left out altogether.
  world().LoadSceneNow("MainMenu");
  EXPECT_FALSE(rb::BuildRunSummary(world()).contains("mode"));
}

}  // namespace
