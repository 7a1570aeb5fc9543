// Health of the vehicles: both hit forms, the thresholds (integer divisions of the maximum), the
// low-health warning, the near-death offer and its 10-second spacing, damage visuals, repairs and kits.
#include <string>

#include "level/game_state_handler.h"
#include "persistence/player_prefs_handler.h"
#include "platform/animation/animator.h"
#include "platform/ui/selectable.h"
#include "platform/weapons/damage.h"
#include "resources/player_car_controller.h"
#include "resources/player_supplies.h"
#include "resources/vehicle_health.h"
#include "resources_test_support.h"
#include "support/error_lines.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

// Sends damage through the two overloads of `DeliverHit` and checks what it does to hit points,
// death, the recovery offer, the HUD and the kit store. The tests share one fixture that starts a
// level, so the player, the canvas and the level state are in place before the first hit. Game
// time is an input too: a record hit may open the offer once more than ten seconds have passed
// since the last one, so most threshold tests run the clock forward first. Tests that loop over
// cases put back the state which the previous case changed.
const char* kHealthInfo = "/Canvas/Hud/HealthInfo";
const char* kOffer = "/Canvas/RecoverHealth";

enum class Form { Record, Bare };

class Hits : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    StartLevel();
  }
  // The type of the second argument picks the overload: a `DamageRecord` keeps fractions, while
  // the bare form is cut to an int, so 4.5 would land as 4. A null target means the level's
  // player.
  void Hit(Form form, float amount, rb::GameObject* target = nullptr) {
    rb::GameObject* t = target ? target : Player();
    if (form == Form::Record) rb::DeliverHit(t, rb::DamageRecord{amount, {}});
    else rb::DeliverHit(t, static_cast<int>(amount));
  }
  bool OfferOpen() const { return State()->recoveryHealthPanelPopUpFlag; }
  // Back to a healthy player with no offer, the warning hidden, and no offer opened by a hit yet.
  void Reset() {
    Health()->RestoreHealth();
    // With the last showing set to 0 the spacing counts from the start of the game, so a clock
    // past 10 s lets the next record hit open an offer again.
    Health()->lastTimeHealthPannelShown = 0;
    State()->recoveryHealthPanelPopUpFlag = false;
    SetShown(ui().recoverHealthPannel, false);
    SetShown(ui().HealthInfoObject, false);
    // An offer opened by the previous case has slowed the clock, and that would carry over into
    // the next case.
    world().time().SetTimeScale(1);
  }
  // A vehicle of its own with the given hit points and tag, built before it wakes.
  VehicleHealth* Vehicle(const std::string& tag, float hp) {
    rb::GameObject* o = world().CreateObject("Vehicle " + tag);
    // The hit points must be set while the object is inactive, because the maximum is taken from
    // them on waking: 95.9 gives a `maxXp` of 95.
    o->SetActive(false);
    o->tag = tag;
    auto* h = o->AddComponent<VehicleHealth>();
    h->HP = hp;
    h->removeOnDeath = false;
    o->SetActive(true);
    return h;
  }
};

TEST_F(Hits, WarningAndOfferThresholdsAtAMaximumOf100) {
  Seconds(10.5);  // past the first 10 s of game time
  struct Case {
    Form form;
    float left;
    bool warningBefore;
    bool warningAfter;
    bool offer;
  };
  // At 100 the low level is 100 / 10 = 10 and the near-death level 100 / 20 = 5, and both include
  // their own value: 10 warns and 11 does not, 5 opens the offer and 6 does not. A record hit also
  // hides a warning that no longer applies, whereas a bare hit leaves the warning as it found it.
  for (const Case& c : {Case{Form::Record, 10, false, true, false}, Case{Form::Record, 11, true, false, false},
                        Case{Form::Record, 5, false, true, true}, Case{Form::Record, 6, false, true, false},
                        Case{Form::Bare, 5, false, false, true}, Case{Form::Bare, 6, false, false, false},
                        Case{Form::Bare, 11, true, true, false}}) {
    SCOPED_TRACE(testing::Message() << (c.form == Form::Record ? "record" : "bare") << " hit leaving " << c.left);
    Reset();
    SetShown(ui().HealthInfoObject, c.warningBefore);
    Hit(c.form, 100 - c.left);
    EXPECT_FLOAT_EQ(Health()->HP, c.left);
    EXPECT_EQ(Shown(kHealthInfo), c.warningAfter);
    if (c.warningAfter && !c.warningBefore) {
      EXPECT_EQ(Label("/Canvas/Hud/HealthInfo/Text"), "LOW HEALTH, REFILL QUICKLY");
    }
    EXPECT_EQ(OfferOpen(), c.offer);
    EXPECT_EQ(Shown(kOffer), c.offer);
    EXPECT_FALSE(Health()->dead());
    EXPECT_FLOAT_EQ(ui().healthSlider->GetValue(), c.left / 100);
  }
}

TEST_F(Hits, ThresholdsUseIntegerDivisionsOfTheMaximum) {
  Seconds(10.5);
  // This is a second vehicle beside the level's player; its "Player" tag lets its hits open the
  // shared offer. Its levels are 95 / 10 = 9 and 95 / 20 = 4.
  VehicleHealth* h = Vehicle("Player", 95.9f);
  EXPECT_EQ(h->maxXp, 95);
  EXPECT_FLOAT_EQ(h->lowHealthLevel(), 9);
  EXPECT_FLOAT_EQ(h->nearDeathLevel(), 4);
  EXPECT_FLOAT_EQ(h->HP, 95);  // every activation starts at maxXp
  // From 9 the two hits leave 4.5 and then exactly 4. A floating-point level of 4.75 would already
  // open the offer at 4.5, so this pair tells the two divisions apart.
  h->HP = 9;
  h->ApplyDamage(rb::DamageRecord{4.5f, {}});
  EXPECT_FALSE(OfferOpen());  // 4.5 is above 4
  h->ApplyDamage(rb::DamageRecord{0.5f, {}});
  EXPECT_TRUE(OfferOpen());
}

// Falling below zero is not death as long as the same hit opens the offer; the player's fate then
// waits for the answer.
TEST_F(Hits, AHitFrom8ToMinus20OpensTheOfferAndLaterHitsAreIgnored) {
  Seconds(10.5);
  Health()->HP = 8;
  Hit(Form::Record, 28);
  EXPECT_FLOAT_EQ(Health()->HP, -20);
  EXPECT_TRUE(OfferOpen());
  EXPECT_FALSE(Health()->dead());
  EXPECT_FLOAT_EQ(world().time().timeScale(), PlayerSupplies::kOfferTimeScale);
  EXPECT_FALSE(Shown("/Canvas/Controls"));
  for (Form f : {Form::Record, Form::Bare}) {
    Hit(f, 50);
    EXPECT_FLOAT_EQ(Health()->HP, -20);
    EXPECT_FALSE(Health()->dead());
  }
}

TEST_F(Hits, ASecondNearDeathHitWithinTenSecondsKills) {
  // The failing level writes this error line, so the test announces it before anything can trigger
  // it.
  rb::test::ExpectErrorLine("Level Fail Called");
  Seconds(10.5);
  Health()->HP = 8;
  Hit(Form::Record, 5);
  ASSERT_TRUE(OfferOpen());
  Click("/Canvas/RecoverHealth/Decline");
  EXPECT_FALSE(OfferOpen());
  EXPECT_FLOAT_EQ(Health()->HP, 3);
  EXPECT_FALSE(Health()->dead());
  // Only about 5 s have passed since the offer, so the hit from 3 to -2 gets no second one and is
  // fatal.
  Seconds(5);
  Hit(Form::Record, 5);
  EXPECT_FALSE(OfferOpen());
  EXPECT_TRUE(Health()->dead());
  EXPECT_TRUE(State()->isLevelFailedCalledFlag);
}

TEST_F(Hits, DuringTheFirstTenSecondsARecordHitNeverOpensTheOffer) {
  rb::test::ExpectErrorLine("Level Fail Called");
  Seconds(1);
  // 100 - 97 leaves 3, under the near-death level of 5, yet at about 1 s the spacing blocks the
  // offer. The player lives on with the warning until the next hit brings exactly 0, which kills.
  Hit(Form::Record, 97);
  EXPECT_FALSE(OfferOpen());
  EXPECT_TRUE(Shown(kHealthInfo));
  EXPECT_FALSE(Health()->dead());
  Hit(Form::Record, 3);
  EXPECT_FALSE(OfferOpen());
  EXPECT_TRUE(Health()->dead());
  EXPECT_TRUE(State()->isLevelFailedCalledFlag);
}

TEST_F(Hits, ADeadPlayerTakesNoFurtherHits) {
  rb::test::ExpectErrorLine("Level Fail Called");
  Seconds(1);
  Hit(Form::Record, 100);  // exactly 0 in the first 10 s: dead
  ASSERT_TRUE(Health()->dead());
  // The wait takes the clock past the 10 s spacing, so death alone is what keeps these hits from
  // opening an offer.
  Seconds(10);
  for (Form f : {Form::Record, Form::Bare}) {
    Hit(f, 5);
    EXPECT_FLOAT_EQ(Health()->HP, 0);
    EXPECT_FALSE(OfferOpen());
  }
}

TEST_F(Hits, ABareHitNeverKillsThePlayerButKillsAnEnemyUnlessTheLevelIsWon) {
  Hit(Form::Bare, 300);  // no 10-second spacing in this form
  EXPECT_TRUE(OfferOpen());
  EXPECT_FALSE(Health()->dead());
  Hit(Form::Bare, 300);
  EXPECT_FLOAT_EQ(Health()->HP, -200);  // the second hit is ignored: below 0 already

  for (bool won : {false, true}) {
    SCOPED_TRACE(won ? "the win flow has begun" : "in play");
    State()->isLevelWinCalledFlag = won;
    // A fresh enemy for each pass goes from 50 to exactly 0, which is enough to kill it unless the
    // win flag is set.
    VehicleHealth* enemy = Vehicle("Enemy", 50);
    Hit(Form::Bare, 50, enemy->gameObject());
    EXPECT_EQ(enemy->dead(), !won);
  }
}

TEST_F(Hits, DamageVisualsFollowTheHitPointsAndARepairRestoresThem) {
  rb::GameObject* smoke = Find("/PlayerCar/Smoke");
  rb::GameObject* wheel = Find("/PlayerCar/WheelL");
  Find("/PlayerCar/WheelR")->SetActive(false);  // a hidden wheel does not bend, and a repair shows it again
  // 30 left is above a quarter of the maximum, so there is no smoke and no bent wheel yet.
  Hit(Form::Record, 70);
  EXPECT_FALSE(smoke->activeSelf());
  EXPECT_NEAR(wheel->transform().localEulerAngles().y, 0, 1e-3f);
  Hit(Form::Record, 6);  // 24 left: below a quarter
  EXPECT_TRUE(smoke->activeSelf());
  EXPECT_NEAR(wheel->transform().localEulerAngles().y, 10, 1e-3f);
  EXPECT_NEAR(Find("/PlayerCar/WheelR")->transform().localEulerAngles().y, 0, 1e-3f);

  // `Repair` takes a fraction of the maximum: 24 + 0.01 * 100 = 25. The wheels treat 25 as
  // repaired while the smoke still counts it as damaged, so the smoke needs the next step to 27 to
  // clear.
  Health()->Repair(0.01f);  // 25: the wheels straighten, and at 25 the smoke still shows
  EXPECT_FLOAT_EQ(Health()->HP, 25);
  EXPECT_NEAR(wheel->transform().localEulerAngles().y, 0, 1e-3f);
  EXPECT_TRUE(Find("/PlayerCar/WheelR")->activeSelf());
  EXPECT_TRUE(smoke->activeSelf());
  EXPECT_TRUE(Car()->repairRequested);
  Health()->Repair(0.02f);
  EXPECT_FALSE(smoke->activeSelf());
  EXPECT_FLOAT_EQ(ui().healthSlider->GetValue(), 0.27f);
}

TEST_F(Hits, AKitRepairsFullyOnlyWhenDamagedAndStored) {
  struct Case {
    float hp;
    int kits;
    float hpAfter;
    int kitsAfter;
  };
  // The cases are an undamaged car, which keeps its 3 kits, a damaged one that pays a kit for a
  // full repair, and a damaged one with nothing to spend, whose button ends up hidden.
  for (const Case& c : {Case{100, 3, 100, 3}, Case{40, 2, 100, 1}, Case{40, 0, 40, 0}}) {
    SCOPED_TRACE(testing::Message() << c.hp << " hit points, " << c.kits << " kits");
    Health()->HP = c.hp;
    PlayerPrefsHandler::SetHealthCount(c.kits);
    Click("/Canvas/Hud/HealthButton");
    EXPECT_FLOAT_EQ(Health()->HP, c.hpAfter);
    EXPECT_EQ(PlayerPrefsHandler::HealthCount(), c.kitsAfter);
    EXPECT_EQ(Label("/Canvas/Hud/HealthButton/Count"), std::to_string(c.kitsAfter));
    EXPECT_EQ(Shown("/Canvas/Hud/HealthButton"), c.kitsAfter > 0);
  }
}

TEST_F(Hits, ARepairByAFractionSpendsNoKitAndSwitchesTheWarningAndPulse) {
  PlayerPrefsHandler::SetHealthCount(2);
  auto* pulse = Find("/Canvas/Hud/HealthButton")->GetComponent<rb::Animator>();
  Health()->HP = 5;
  Click("/Canvas/Hud/RepairButton");  // a quarter of the maximum: 30, above the low level of 10
  EXPECT_FLOAT_EQ(Health()->HP, 30);
  EXPECT_EQ(PlayerPrefsHandler::HealthCount(), 2);
  EXPECT_FALSE(Shown(kHealthInfo));
  EXPECT_FALSE(pulse->enabled());

  // -20 + 25 = 5 is still under the low level of 10. Setting the field directly does not kill, so
  // the repair can start from below zero.
  Health()->HP = -20;  // a repair below the low level shows the warning and pulses the kit button
  Click("/Canvas/Hud/RepairButton");
  EXPECT_FLOAT_EQ(Health()->HP, 5);
  EXPECT_TRUE(Shown(kHealthInfo));
  EXPECT_EQ(Label("/Canvas/Hud/HealthInfo/Text"), "LOW HEALTH, REFILL QUICKLY");
  EXPECT_TRUE(pulse->enabled());
}

}  // namespace
