// The game's own content for the player's resources: the level scene's buttons and offer panel are bound to
// the supplies' operations, every player vehicle carries the player's car, health, pickup feedback and both
// weapons, and every pickup template works when the vehicle drives into it.
#include <string>

#include "enemies/ramming_damage.h"
#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/level_hooks.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/content_library.h"
#include "platform/core/template.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/selectable.h"
#include "platform/weapons/weapon_controller.h"
#include "resources/health_recovery_pannel.h"
#include "resources/nitro_chase_camera.h"
#include "resources/pickups_handler.h"
#include "resources/player_car_controller.h"
#include "resources/player_supplies.h"
#include "resources/vehicle_health.h"
#include "resources_test_support.h"
#include "support/error_lines.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

// Runs on the game's own content folder instead of the small fixture content. The base SetUp has
// to come first, because it creates the scratch store folder that UseContent then hands to the new
// world.
class ResourcesContent : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    UseContent(std::string(RAMBLAST_SOURCE_DIR) + "/content");
  }
  // The vehicle choice is stored before the level scene loads, so that the level start already
  // finds it. StartLevel also runs the first frame.
  void StartWithVehicle(int vehicle) {
    PlayerPrefsHandler::SetPlayerSelected(vehicle);
    StartLevel();
  }
};

TEST_F(ResourcesContent, HudButtonsAndTheOfferAreBoundToTheSupplies) {
  rb::test::ExpectErrorLine("Level Fail Called");
  StartWithVehicle(0);
  ASSERT_NE(Supplies(), nullptr);
  EXPECT_EQ(Supplies()->gameObject(), Find("/GameController"));
  struct Case {
    const char* button;
    // A pointer to member lets one loop check three different flags of the same GameStateHandler,
    // read through State()->*c.flag.
    bool GameStateHandler::*flag;
  };
  for (const Case& c : {Case{"/Canvas/Hud/Bullet Button", &GameStateHandler::ShootBulletInputFlag},
                        Case{"/Canvas/Hud/Missile Button", &GameStateHandler::ShootMissileInputFlag},
                        Case{"/Canvas/Hud/Nitro Button", &GameStateHandler::isNosAvailable}}) {
    SCOPED_TRACE(c.button);
    // Press and Release raise separate events, so each flag has to follow the hold: true after the
    // press, false after the release. No frame runs in between, so the binding must write the flag
    // at once.
    Press(c.button);
    EXPECT_TRUE(State()->*c.flag);
    Release(c.button);
    EXPECT_FALSE(State()->*c.flag);
  }
  // The refreshes: all four as the level start shows them, and each by the name content may call it.
  PlayerPrefsHandler::SetHealthCount(4);
  // The stored count alone does not prove anything about the label, so the hook is called
  // directly. Using 4 here and 2 below keeps the later check from passing on a label that was
  // never refreshed.
  ramblast::CallHook(*Find("/GameController"), &ramblast::SuppliesDisplay::ShowSuppliesOnTheHud);
  EXPECT_EQ(Label("/Canvas/Hud/Health Button/Count"), "4");
  PlayerPrefsHandler::SetHealthCount(2);
  // The operations are called by name, and a true result means something on the object answered to
  // it. The test never sets the 20, 15 and 3 checked below. They are what a fresh store shows at
  // level start, and since no frame ran during the presses above, nothing was spent.
  for (const char* op : {"UpdateShootingButtonsUi", "UpdateHealthButtonUi", "UpdateHealthSlider", "UpdateNosButtonUi"})
    EXPECT_TRUE(Find("/GameController")->SendMessage(op)) << op;
  EXPECT_EQ(Label("/Canvas/Hud/Bullet Button/Count"), "20");
  EXPECT_EQ(Label("/Canvas/Hud/Missile Button/Count"), "15");
  EXPECT_EQ(Label("/Canvas/Hud/Nitro Button/Count"), "3");
  EXPECT_EQ(Label("/Canvas/Hud/Health Button/Count"), "2");

  // One kit restores full health whatever was left, and is taken from the store: the count goes
  // from 2 to 1.
  Health()->HP = 10;
  Click("/Canvas/Hud/Health Button");
  EXPECT_FLOAT_EQ(Health()->HP, Health()->maxHitPoints());
  EXPECT_EQ(PlayerPrefsHandler::HealthCount(), 1);

  Seconds(10.5);
  Health()->HP = 8;
  // The damage is tied to the current health so that the hit is surely lethal: 8 + 20 = 28 against
  // 8. The offer must then appear in place of the vehicle controls, and the vehicle is checked as
  // dead only after the offer is declined.
  rb::DeliverHit(Player(), rb::DamageRecord{Health()->HP + 20, {}});
  EXPECT_TRUE(Shown("/Canvas/Recover Health Panel"));
  EXPECT_TRUE(Shown("/Main Camera/Recovery Kit"));
  EXPECT_FALSE(Shown("/Canvas/Vehicle Controls"));
  EXPECT_EQ(Label("/Canvas/Recover Health Panel/Timer"), "10");
  Click("/Canvas/Recover Health Panel/Decline Button");
  EXPECT_FALSE(Shown("/Canvas/Recover Health Panel"));
  EXPECT_TRUE(Health()->dead());
  EXPECT_NE(Find("/Main Camera")->GetComponent<NitroChaseCamera>(), nullptr);
}

TEST_F(ResourcesContent, EveryPlayerVehicleCarriesItsSuppliesAndWeapons) {
  for (int vehicle = 0; vehicle < 3; ++vehicle) {
    SCOPED_TRACE(testing::Message() << "vehicle " << vehicle);
    // Each vehicle gets a fresh world, but the store folder stays, so counts spent by one vehicle
    // carry over to the next. That is why the ammunition is set again further down.
    UseContent(std::string(RAMBLAST_SOURCE_DIR) + "/content");
    StartWithVehicle(vehicle);
    ASSERT_NE(Car(), nullptr);
    EXPECT_EQ(Car()->_tag, "Player");
    ASSERT_NE(Health(), nullptr);
    // Content gives the starting health and its maximum separately. They must agree, or the
    // vehicle would start partly damaged or above its own limit.
    EXPECT_EQ(Health()->maxXp, static_cast<int>(Health()->HP));
    // Health() finds the component by its base type, so the cast is what proves that the vehicle
    // carries the ramming kind.
    auto* ram = dynamic_cast<RammingDamage*>(Health());
    ASSERT_NE(ram, nullptr);
    EXPECT_EQ(ram->targetTag, "Enemy");
    auto* handler = Player()->GetComponent<PickUpsHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->bulletShooterObject && handler->missileShooterObject && handler->healthPickUpEffect &&
                handler->NosPIckUpEffect && handler->ShootingItemPickUpEffect);
    ASSERT_NE(Weapons(), nullptr);
    // IndexOf gives -1 for a launcher kind the vehicle does not carry.
    EXPECT_NE(Weapons()->IndexOf(rb::LauncherKind::MachineGun), -1);
    EXPECT_NE(Weapons()->IndexOf(rb::LauncherKind::Missile), -1);
    bool part = false;
    // Only direct children are looked at, so a tagged part nested deeper in the vehicle would fail
    // this check.
    for (const auto& child : Player()->children()) part = part || child->CompareTag("PlayerC");
    EXPECT_TRUE(part);  // the part that takes nitro charges

    // Known amounts are stored first, and the display is refreshed by hand because the write goes
    // straight to the store. Both buttons then stay pressed for two seconds, or 120 frames. The
    // check asks only for fewer rounds than before, so it does not depend on either weapon's rate
    // of fire.
    PlayerPrefsHandler::SetBulletCount(20);
    PlayerPrefsHandler::SetMissileCount(15);
    Supplies()->UpdateShootingButtonsUi();
    Press("/Canvas/Hud/Bullet Button");
    Press("/Canvas/Hud/Missile Button");
    Seconds(2);
    EXPECT_LT(PlayerPrefsHandler::BulletCount(), 20);
    EXPECT_LT(PlayerPrefsHandler::MissileCount(), 15);
  }
}

TEST_F(ResourcesContent, EveryPickupTemplateIsTakenByTheVehicle) {
  struct Case {
    const char* file;
    // A pointer to the static getter of the count that this pickup should raise, so one loop
    // covers five different stored values.
    int (*stored)();
    int added;
  };
  StartWithVehicle(0);
  Seconds(1);  // settled on the ground
  float x = 0;
  for (const Case& c : {Case{"templates/pickups/health.json", &PlayerPrefsHandler::HealthCount, 1},
                        Case{"templates/pickups/bullets.json", &PlayerPrefsHandler::BulletCount, 25},
                        Case{"templates/pickups/rockets.json", &PlayerPrefsHandler::MissileCount, 10},
                        Case{"templates/pickups/nitro.json", &PlayerPrefsHandler::NosCount, 1},
                        Case{"templates/pickups/coin.json", &PlayerPrefsHandler::Coins, 100}}) {
    SCOPED_TRACE(c.file);
    // The offset grows and is added to where the vehicle now stands, so the pickups land roughly
    // 30, 90, 180, 300 and 450 units from the start. No template is placed where an earlier one
    // was taken.
    x += 30;
    auto t = world().content().LoadTemplate(c.file);
    ASSERT_NE(t, nullptr);
    const glm::vec3 ahead = Player()->transform().position() + glm::vec3(x, 0, 0);
    world().Instantiate(*t, ahead, glm::quat(1, 0, 0, 0));
    // Read just before the teleport and compared as a difference, so the starting amount in the
    // store does not matter.
    const int before = c.stored();
    Body()->Teleport(ahead, Player()->transform().rotation(), true);
    // A few frames give the physics time to report the contact and the pickup time to credit it.
    Frames(5);
    EXPECT_EQ(c.stored(), before + c.added);
  }
}

}  // namespace

namespace {

TEST_F(ResourcesContent, CoinsModeCollectiblesCountTowardTheTarget) {
  // The mode has to be stored before the scene loads, because the coin set checked below must
  // already be active one second into the level.
  PlayerPrefsHandler::SetSelectedMode(3);
  StartWithVehicle(0);
  Seconds(1);
  ASSERT_TRUE(Shown("/Coin Sets/Coins 0"));
  rb::GameObject* coin = Find("/Coin Sets/Coins 0/Coin 1");
  ASSERT_NE(coin, nullptr);
  const int coins = PlayerPrefsHandler::Coins();
  Body()->Teleport(coin->transform().position(), Player()->transform().rotation(), true);
  Frames(5);
  // Find also reaches inactive objects, as Shown relies on, so null here means that the coin is
  // gone and not just hidden.
  EXPECT_EQ(Find("/Coin Sets/Coins 0/Coin 1"), nullptr);
  // In this mode a taken coin raises the kill counter by one and leaves the stored coins alone,
  // unlike the coin template in the test above, which pays 100.
  EXPECT_EQ(State()->enemiesKilled, 1);
  EXPECT_EQ(PlayerPrefsHandler::Coins(), coins);
}

}  // namespace
