// Pickups on the real physics world: supplies, pop-up labels, coins, nitro charges, coins-mode
// collectibles, the parachute and the self-hiding prop.
#include <string>

#include "level/game_state_handler.h"
#include "persistence/player_prefs_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/car_controller.h"
#include "resources/coins.h"
#include "resources/health_bar.h"
#include "resources/level_props.h"
#include "resources/player_car_controller.h"
#include "resources/supply_pickups.h"
#include "resources_test_support.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

// Places trigger props on or away from the player, lets physics steps report the overlap, and
// checks the store, the HUD and the prop itself afterwards. The player stands at the origin, so a
// prop built there is touched at once, while props further off meet probe objects whose tags
// decide who may take them. Delayed effects such as hiding, returning and removal are bracketed by
// waits just short of and just past their time. The stored counts and HUD objects are shared by
// the cases of a loop, so each loop sets the ones it reads before its pickup.
const char* kHealthInfo = "/Canvas/Hud/HealthInfo";
const char* kHealthInfoText = "/Canvas/Hud/HealthInfo/Text";

class Pickups : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    StartLevel();
  }
  // A prop three levels deep (root, child, trigger) with the pickup behaviour on its trigger, at `at`.
  rb::GameObject* Prop(const std::string& behaviour, const glm::vec3& at = {0, 0, 0}) {
    // The root is returned, not the trigger, because a supply hides its whole prop and the tests
    // check that on the root. The new parents stay at the origin, so the trigger keeps its
    // position.
    rb::GameObject* root = world().CreateObject(behaviour + " Prop");
    rb::GameObject* model = world().CreateObject("Model", root);
    rb::GameObject* trigger = TriggerBox("Trigger", "Untagged", at);
    trigger->SetParent(model);
    const rb::TypeInfo* type = rb::Registry::Get().Find(behaviour);
    EXPECT_NE(type, nullptr) << behaviour;
    // An unregistered name fails the expectation above, and this guard then avoids dereferencing a
    // null type.
    if (type) trigger->AddComponent(*type);
    return root;
  }
  // The quaternion is the identity, with w first. The jump has to keep the velocity: the parachute
  // test sets a speed before it and expects that speed to count on entry.
  void MovePlayer(const glm::vec3& to) { Body()->Teleport(to, glm::quat(1, 0, 0, 0), false); }
};

TEST_F(Pickups, SuppliesAddToTheStoreRefreshAndHideTheirProp) {
  struct Case {
    const char* behaviour;
    int (*stored)();
    void (*store)(int);
    int before, after;
    const char* effect;
    const char* label;
  };
  // One health prop adds 1 kit (3 to 4), a bullet prop 25 (20 to 45) and a rocket prop 10 (15 to
  // 25). The intake overlaps as well but must not add a second helping.
  for (const Case& c : {Case{"HealthPickUp", &PlayerPrefsHandler::HealthCount, &PlayerPrefsHandler::SetHealthCount, 3, 4,
                             "/PlayerCar/HealthEffect", "/Canvas/Hud/HealthButton/Count"},
                        Case{"BulletPickUp", &PlayerPrefsHandler::BulletCount, &PlayerPrefsHandler::SetBulletCount,
                             20, 45, "/PlayerCar/ShootEffect", "/Canvas/Hud/BulletButton/Count"},
                        Case{"RocketPickUp", &PlayerPrefsHandler::MissileCount, &PlayerPrefsHandler::SetMissileCount,
                             15, 25, "/PlayerCar/ShootEffect", "/Canvas/Hud/MissileButton/Count"}}) {
    SCOPED_TRACE(c.behaviour);
    c.store(c.before);
    rb::GameObject* prop = Prop(c.behaviour);
    Frames(3);  // the vehicle (and its intake, tagged "PlayerC") overlap the trigger from the start
    EXPECT_EQ(c.stored(), c.after);
    EXPECT_EQ(Label(c.label), std::to_string(c.after));
    EXPECT_FALSE(prop->activeSelf());
    EXPECT_TRUE(Shown(c.effect));
    // The effect on the car is shown for about two seconds, so 2.1 s is just past its end.
    Seconds(2.1);
    EXPECT_FALSE(Shown(c.effect));
    EXPECT_EQ(c.stored(), c.after);  // a hidden prop cannot be taken again
  }
}

TEST_F(Pickups, OnlyThePlayersColliderTakesASupply) {
  PlayerPrefsHandler::SetHealthCount(0);
  // The prop is 40 units from the player, so the two probes are its only visitors. A "PlayerC"
  // part is refused here, although the nitro prop accepts one.
  Prop("HealthPickUp", {40, 0, 0});
  Probe("Enemy", "Enemy", {40, 0, 0});
  Probe("Part", "PlayerC", {40, 0, 0});
  Frames(3);
  EXPECT_EQ(PlayerPrefsHandler::HealthCount(), 0);
}

// The pickup rewrites the health pop-up's label only while the pop-up it tests is not visible, and then
// hides the health pop-up 3 s later; it never shows the pop-up itself.
TEST_F(Pickups, PopUpLabelFollowsTheTestedPopUp) {
  struct Case {
    const char* behaviour;
    bool testedVisible;
    const char* label;  // expected label afterwards
  };
  for (const Case& c : {Case{"HealthPickUp", true, "LOW HEALTH, REFILL QUICKLY"},
                        Case{"HealthPickUp", false, "HEALTH Picked UP"},
                        Case{"BulletPickUp", true, "LOW HEALTH, REFILL QUICKLY"},
                        Case{"BulletPickUp", false, "Bullet Picked UP"},
                        Case{"RocketPickUp", false, "Rocket Picked UP"}}) {
    SCOPED_TRACE(testing::Message() << c.behaviour << (c.testedVisible ? " under a visible pop-up" : ""));
    // The health pickup tests the health pop-up and the other two test the damage pop-up, yet all
    // three write to the health pop-up's label. Comparing with a `std::string` compares the text
    // rather than two pointers.
    const bool testsHealth = c.behaviour == std::string("HealthPickUp");
    SetText(ui().HealthInfoObjectText, "LOW HEALTH, REFILL QUICKLY");
    SetShown(ui().HealthInfoObject, testsHealth && c.testedVisible);
    SetShown(ui().DamageInfoObject, !testsHealth && c.testedVisible);
    Prop(c.behaviour);
    Frames(3);
    EXPECT_EQ(Label(kHealthInfoText), c.label);
    EXPECT_EQ(Shown(kHealthInfo), testsHealth && c.testedVisible);  // not shown by the pickup
    // Showing the pop-up now makes the delayed hide visible: it vanishes where the pickup rewrote
    // the label and stays where the label was left alone.
    SetShown(ui().HealthInfoObject, true);                           // shown by someone else meanwhile
    Seconds(3.1);
    EXPECT_EQ(Shown(kHealthInfo), c.testedVisible);  // hidden 3 s after the pickup only when it rewrote the label
    SetShown(ui().DamageInfoObject, false);
    SetShown(ui().HealthInfoObject, false);
  }
}

TEST_F(Pickups, ACoinPaysOnceAndReturnsTwentySecondsLater) {
  PlayerPrefsHandler::SetCoins(0);
  rb::GameObject* coin = TriggerBox("Coin", "Untagged", {0, 0, 0});
  rb::GameObject* disc = world().CreateObject("Disc", coin);
  auto* mesh = disc->AddComponent<rb::MeshRenderer>();
  rb::GameObject* burst = world().CreateObject("Burst", coin);
  auto* pick = coin->AddComponent<CoinsPick>();
  pick->coinsParticleEffect = burst;
  pick->pickUpSound = "Coins";
  pick->coinsToPick = 7;  // every coin is worth 100 whatever the scene says

  Frames(3);
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 100);
  EXPECT_TRUE(burst->activeSelf());
  EXPECT_FALSE(mesh->enabled());
  EXPECT_FALSE(coin->GetComponent<rb::Collider>()->enabled());
  EXPECT_NE(pick->audioSource.get(), nullptr);
  // The coin object is still active here, so its disabled collider is what prevents a second
  // payment.
  MovePlayer({0, 0, 30});  // straight back through it while it still shows its burst
  Seconds(0.2);
  MovePlayer({0, 0, 0});
  Seconds(0.3);
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 100);
  EXPECT_TRUE(coin->activeSelf());
  Seconds(0.5);
  EXPECT_FALSE(coin->activeSelf());

  // About 1 s has passed since the pickup. The two waits of 4 s bring that to 9 s, the next 10.7 s
  // to just under 20, and the last half second beyond it.
  MovePlayer({0, 0, 30});  // drive off and through it again within 20 s
  Seconds(4);
  MovePlayer({0, 0, 0});
  Seconds(4);
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 100);
  EXPECT_FALSE(coin->activeSelf());

  // The player has to be away when the coin returns, otherwise it would be taken at once and the
  // checks on the restored coin would fail.
  MovePlayer({0, 0, 30});
  Seconds(10.7);  // just before 20 s after the pickup it is still away
  EXPECT_FALSE(coin->activeSelf());
  Seconds(0.5);  // 20 s after the pickup it is back, whole
  EXPECT_TRUE(coin->activeSelf());
  EXPECT_TRUE(mesh->enabled());
  EXPECT_TRUE(coin->GetComponent<rb::Collider>()->enabled());
  EXPECT_FALSE(burst->activeSelf());
  MovePlayer({0, 0, 0});
  Frames(3);
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 200);
}

TEST_F(Pickups, NitroPropIsTakenByAPartUnderThePlayerOrTaggedPlayerC) {
  struct Case {
    const char* parentTag;
    const char* partTag;
    bool taken;
  };
  float x = 40;
  // A part counts through a parent tagged "Player" or through its own "PlayerC" tag. "Player" on
  // the part itself is not enough when its parent is an enemy.
  for (const Case& c : {Case{"Player", "Untagged", true}, Case{"Enemy", "PlayerC", true},
                        Case{"Enemy", "Player", false}, Case{"Untagged", "Untagged", false}}) {
    SCOPED_TRACE(testing::Message() << "part '" << c.partTag << "' under '" << c.parentTag << "'");
    PlayerPrefsHandler::SetNosCount(2);
    // Each case moves 20 units on, to 60, 80, 100 and 120, so vehicles left by earlier cases do
    // not touch the new prop.
    x += 20;
    rb::GameObject* vehicle = world().CreateObject("Vehicle");
    vehicle->tag = c.parentTag;
    vehicle->transform().SetPosition({x, 0, 0});
    // Without this the vehicle would start to fall out of the trigger.
    vehicle->AddComponent<rb::RigidBody>()->useGravity = false;
    rb::GameObject* part = world().CreateObject("Part", vehicle);
    part->tag = c.partTag;
    part->AddComponent<rb::BoxCollider>();
    rb::GameObject* prop = TriggerBox("Nitro", "Untagged", {x, 0, 0});
    prop->AddComponent<NosPickUp>();
    Frames(3);
    EXPECT_EQ(PlayerPrefsHandler::NosCount(), c.taken ? 3 : 2);
    EXPECT_EQ(prop->activeSelf(), !c.taken);
    if (c.taken) {
      EXPECT_EQ(Label("/Canvas/Hud/NosButton/Count"), "3");
      EXPECT_TRUE(Shown("/Canvas/Hud/NosButton"));
    }
  }
}

TEST_F(Pickups, ParachuteOpensOnlyWhenEnteringFastEnough) {
  rb::GameObject* chute = world().CreateObject("Chute", Player());
  auto* handle = Player()->AddComponent<ParachuteHandle>();
  handle->parachuteAnim = chute;
  Frames(1);
  EXPECT_FALSE(chute->activeSelf());
  EXPECT_EQ(handle->speedCheck.get(), static_cast<rb::CarController*>(Car()));
  Car()->_tag = "";  // keep the nitro refill out of it
  // The zone is recognised by its tag, so the spelling has to stay exactly as it is here.
  TriggerBox("Zone", "Paachute", {0, 0, 100}, {40, 40, 40});

  // Speeds are in km/h and divided by 3.6 for the body: 49.9 gives about 13.86 m/s, just under the
  // limit of 50, and 50.5 further down gives about 14.03, just over it. The speed is set before
  // the jump because it is judged on entry.
  Body()->SetVelocity({0, 0, 49.9f / 3.6f});
  MovePlayer({0, 0, 100});
  Frames(3);
  EXPECT_FALSE(chute->activeSelf());
  Body()->SetVelocity({0, 0, 80 / 3.6f});  // speeding up inside the zone does not open it
  // At 80 km/h, about 22 m/s, five frames cover less than 2 units, so the car is still inside the
  // zone.
  Frames(5);
  EXPECT_FALSE(chute->activeSelf());
  MovePlayer({0, 0, 0});
  Frames(3);
  EXPECT_FALSE(chute->activeSelf());

  Body()->SetVelocity({0, 0, 50.5f / 3.6f});
  MovePlayer({0, 0, 100});
  Frames(3);
  EXPECT_TRUE(chute->activeSelf());
  Body()->SetVelocity({0, 0, 0});  // leaving closes it, whatever the speed
  MovePlayer({0, 0, 0});
  Frames(3);
  EXPECT_FALSE(chute->activeSelf());
}

TEST_F(Pickups, CoinsModeCollectibleCountsForThePlayerOnly) {
  PlayerPrefsHandler::SetCoins(500);
  rb::GameObject* collectible = TriggerBox("Collectible", "Untagged", {40, 0, 0});
  collectible->AddComponent<CoinsTrigger>();
  Probe("Enemy", "Enemy", {40, 0, 0});
  Frames(3);
  EXPECT_NE(Find("/Collectible"), nullptr);
  EXPECT_EQ(State()->enemiesKilled, 0);

  // Both pieces reach the trigger in the same step, before the collectible is gone, so the count
  // must be guarded against the second contact. The counter is the one for killed enemies, and the
  // coin balance stays at 500.
  Probe("Player Piece 1", "Player", {40, 0, 0}, {0.5f, 0.5f, 0.5f});
  Probe("Player Piece 2", "Player", {40, 0, 0}, {0.5f, 0.5f, 0.5f});  // two parts in one step count once
  Frames(3);
  EXPECT_EQ(Find("/Collectible"), nullptr);
  EXPECT_EQ(State()->enemiesKilled, 1);
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 500);
}

TEST_F(Pickups, SelfHidingPropHidesTwoSecondsAfterThePlayerTouches) {
  rb::GameObject* prop = TriggerBox("Barrier", "Untagged", {0, 0, 0});
  prop->AddComponent<PickObjectOff>();
  // The player touches the prop from the start, so 1.9 s and then 2.1 s lie on either side of the
  // two-second delay.
  Seconds(1.9);
  EXPECT_TRUE(prop->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(prop->activeSelf());
}

}  // namespace

namespace {

TEST_F(Pickups, NitroTriggerFillsTheSimpleHealthBarAndRemovesItself) {
  rb::GameObject* bar = world().CreateObject("Bar");
  auto* image = bar->AddComponent<rb::ui::Image>();
  auto* script = bar->AddComponent<HealthBarScript>();
  // The maximum must be set before the first frame, which fills the bar from it. The image then
  // shows health / maximum: 50 / 200 = 0.25, and 100 / 200 = 0.5 after the trigger.
  script->maxHealth = 200;
  Frames(1);
  EXPECT_FLOAT_EQ(image->GetFillAmount(), 1.0f);
  HealthBarScript::health = 50;
  Frames(1);
  EXPECT_FLOAT_EQ(image->GetFillAmount(), 0.25f);

  rb::GameObject* trigger = TriggerBox("Nitro Trigger", "Untagged", {0, 0, 0});
  auto* mesh = trigger->AddComponent<rb::MeshRenderer>();
  trigger->AddComponent<NOSTrigger>();
  // The mesh goes dark at once while the object itself is removed a little later, hence the
  // separate wait before looking it up.
  Frames(2);
  EXPECT_FLOAT_EQ(HealthBarScript::health, 100);
  EXPECT_FALSE(mesh->enabled());
  EXPECT_FLOAT_EQ(image->GetFillAmount(), 0.5f);
  Seconds(0.3);
  EXPECT_EQ(Find("/Nitro Trigger"), nullptr);
}

}  // namespace
