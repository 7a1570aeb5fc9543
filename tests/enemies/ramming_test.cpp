// Ramming: the bands by heading angle, the faster vehicle's full share and the slower one's half,
// truncation, the rating pop-up and its sound, and the speeds taken from before the impact.
#include <glm/geometric.hpp>

#include "enemies/ramming_damage.h"
#include "enemies_test_support.h"
#include "level/game_objects_container.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/graphic.h"

namespace ramblast::test {
namespace {

constexpr float kLotsOfHealth = 1000;
const char* const kSounds[] = {"Perfect", "GoodHit", "BadHit"};

class RammingTest : public EnemiesTest {
 protected:
  void SetUp() override {
    EnemiesTest::SetUp();
    // A sound played once is dropped when played again inside this window: that tells which played.
    for (const char* s : kSounds) rb::Audio().ConfigureClip(s, 1, 1e6f);
  }
  // Whether the sound has played since the test began (asks once per sound and test).
  static bool Played(const char* sound) { return rb::Audio().PlaySfx(sound) == 0; }

  // A vehicle tagged `tag` that damages vehicles tagged `target`, heading `yaw` degrees from +z.
  RammingDamage* Vehicle(const std::string& name, const std::string& tag, const std::string& target, int hitDamage,
                         float yaw, const glm::vec3& at) {
    rb::GameObject* o = world().CreateObject(name);
    o->SetActive(false);  // wakes below, with the hit points set
    o->tag = tag;
    o->transform().SetPosition(at);
    o->transform().SetEulerAngles({0, yaw, 0});
    auto* d = o->AddComponent<RammingDamage>();
    d->HP = kLotsOfHealth;
    d->hitDamage = hitDamage;
    d->targetTag = target;
    d->removeOnDeath = false;
    o->SetActive(true);
    return d;
  }
  static float Lost(const RammingDamage* d) { return kLotsOfHealth - d->HP; }

  // One crash reported to both vehicles, with their speeds before the impact. (Only the speeds count; both
  // move along +z so that equal speeds are exactly equal.)
  static void Crash(RammingDamage* a, float speedA, RammingDamage* b, float speedB) {
    const glm::vec3 va(0, 0, speedA), vb(0, 0, speedB);
    rb::Collision ca;
    ca.gameObject = b->gameObject();
    ca.velocityBefore = va;
    ca.otherVelocityBefore = vb;
    rb::Collision cb;
    cb.gameObject = a->gameObject();
    cb.velocityBefore = vb;
    cb.otherVelocityBefore = va;
    a->OnCollisionEnter(ca);
    b->OnCollisionEnter(cb);
  }
  rb::GameObject* popUp() { return registry().ui.DamageInfoObject.get(); }
  std::string popUpText() { return registry().ui.DamageInfoObjectText->GetText(); }
};

struct RamCase {
  const char* name;
  float theta;          // the enemy's heading relative to the player's
  int playerHitDamage, enemyHitDamage;
  float playerSpeed, enemySpeed;
  int dealtToEnemy, dealtToPlayer;
  const char* rating;   // nullptr: no pop-up
  const char* sound;
};

class RamBandsTest : public RammingTest, public ::testing::WithParamInterface<RamCase> {};

TEST_P(RamBandsTest, FasterDealsItsBandedShareSlowerHalfTruncated) {
  const RamCase& c = GetParam();
  RammingDamage* player = Vehicle("Rammer", "Player", "Enemy", c.playerHitDamage, 0, {100, 1, 0});
  RammingDamage* enemy = Vehicle("Rammed", "Enemy", "Player", c.enemyHitDamage, c.theta, {100, 1, 5});
  Crash(player, c.playerSpeed, enemy, c.enemySpeed);
  EXPECT_EQ(Lost(enemy), static_cast<float>(c.dealtToEnemy));
  EXPECT_EQ(Lost(player), static_cast<float>(c.dealtToPlayer));
  EXPECT_EQ(popUp()->activeSelf(), c.rating != nullptr);
  if (c.rating) {
    EXPECT_EQ(popUpText(), c.rating);
  }
  for (const char* s : kSounds) {
    EXPECT_EQ(Played(s), c.sound && std::string(c.sound) == s) << s;
  }
}

INSTANTIATE_TEST_SUITE_P(Crashes, RamBandsTest, ::testing::Values(
    // Rear-ending a slower enemy at 10°: 40 × 1.0 from the player, the enemy's integer half of 40 back.
    RamCase{"RearEndAt10", 10, 40, 40, 20, 10, 40, 20, "MAX DAMAGE", "Perfect"},
    // Side hit at 90°: 25 × 0.7 = 17.5 → 17; the slower 25 × 0.7 × 0.5 = 8.75 → 8.
    RamCase{"SideAt90", 90, 25, 25, 20, 5, 17, 8, "GOOD HIT", "GoodHit"},
    // Head-on at 150° with 3: 0.9 → 0 and 0.45 → 0.
    RamCase{"HeadOnAt150", 150, 3, 3, 20, 5, 0, 0, "BAD HIT", "BadHit"},
    // Band edges from both sides: up to 60° a rear-end hit, from 60° a side hit, from 120° a head-on one.
    RamCase{"RearEndTo59", 59.5f, 10, 10, 20, 5, 10, 5, "MAX DAMAGE", "Perfect"},
    RamCase{"SideFrom60", 60, 10, 10, 20, 5, 7, 3, "GOOD HIT", "GoodHit"},
    RamCase{"SideTo119", 119.5f, 10, 10, 20, 5, 7, 3, "GOOD HIT", "GoodHit"},
    RamCase{"HeadOnFrom120", 120, 10, 10, 20, 5, 3, 1, "BAD HIT", "BadHit"},
    // Equal speeds: both count as the slower and deal half; nobody gets a rating.
    RamCase{"EqualSpeeds", 10, 40, 30, 15, 15, 20, 15, nullptr, nullptr},
    // The enemy is the faster: it deals its full share, the player half, and the player sees nothing.
    RamCase{"EnemyFaster", 90, 40, 30, 5, 20, 14, 21, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The edges themselves, on the angle as the crash works it out: headings never give exactly 60° or 120°,
// so only here does a `<` turned into `<=` show.
TEST(RamBands, AnEdgeAngleBelongsToTheBandAboveIt) {
  using Band = RammingDamage::Band;
  const std::pair<float, Band> cases[] = {{0, Band::RearEnd},     {59.99f, Band::RearEnd}, {60, Band::Side},
                                          {119.99f, Band::Side},  {120, Band::HeadOn},     {180, Band::HeadOn}};
  for (const auto& [theta, band] : cases) EXPECT_EQ(RammingDamage::BandOf(theta).band, band) << theta << "°";
}

TEST_F(RammingTest, OnlyTheTargetTagIsDamaged) {
  RammingDamage* player = Vehicle("Rammer", "Player", "Enemy", 40, 0, {100, 1, 0});
  RammingDamage* other = Vehicle("Other", "Enemy", "Player", 40, 0, {100, 1, 5});
  RammingDamage* wall = Vehicle("Wall", "Untagged", "", 40, 0, {100, 1, 10});
  Crash(other, 20, Vehicle("AnotherEnemy", "Enemy", "Player", 40, 0, {100, 1, 15}), 5);  // enemies spare each other
  Crash(player, 20, wall, 0);
  EXPECT_EQ(Lost(wall), 0.0f);
  EXPECT_EQ(Lost(other), 0.0f);
  EXPECT_EQ(Lost(player), 0.0f);
}

TEST_F(RammingTest, ZeroDamageHitIsStillDelivered) {
  RammingDamage* player = Vehicle("Rammer", "Player", "Enemy", 3, 0, {100, 1, 0});
  RammingDamage* enemy = Vehicle("Rammed", "Enemy", "Player", 3, 150, {100, 1, 5});
  player->lastHitter = enemy->gameObject();
  Crash(player, 20, enemy, 5);  // the slower enemy deals 0.45 → 0
  EXPECT_EQ(Lost(player), 0.0f);
  EXPECT_FALSE(player->lastHitter) << "the hit handling ran with the ram's record, which names no owner";
}

TEST_F(RammingTest, SecondRamWhileThePopUpShowsChangesNothingButStillHurts) {
  RammingDamage* player = Vehicle("Rammer", "Player", "Enemy", 40, 0, {100, 1, 0});
  RammingDamage* enemy = Vehicle("Rammed", "Enemy", "Player", 40, 10, {100, 1, 5});
  Crash(player, 20, enemy, 10);
  ASSERT_EQ(popUpText(), "MAX DAMAGE");
  enemy->transform().SetEulerAngles({0, 90, 0});
  Crash(player, 20, enemy, 10);
  EXPECT_EQ(popUpText(), "MAX DAMAGE");
  EXPECT_FALSE(Played("GoodHit"));
  EXPECT_EQ(Lost(enemy), 40.0f + 28.0f);
  // Once the scene has hidden it, the next faster ram shows its own rating.
  popUp()->SetActive(false);
  Crash(player, 20, enemy, 10);
  EXPECT_EQ(popUpText(), "GOOD HIT");
  EXPECT_TRUE(Played("GoodHit"));
}

// A real crash: the player's car rear-ends a slower one. After the impact the car in front moves faster
// than the rammer; the shares follow the speeds before it.
TEST_F(RammingTest, RealCrashUsesTheSpeedsBeforeTheImpact) {
  auto car = [&](const std::string& name, const std::string& tag, const std::string& target, float z) {
    rb::GameObject* o = world().CreateObject(name);
    o->SetActive(false);
    o->tag = tag;
    o->transform().SetPosition({150, 3, z});
    auto* body = o->AddComponent<rb::RigidBody>();
    body->mass = 1000;
    body->useGravity = false;
    auto* box = o->AddComponent<rb::BoxCollider>();
    box->size = {2, 1, 4};
    box->friction = 0;
    box->restitution = 0.8f;
    auto* d = o->AddComponent<RammingDamage>();
    d->hitDamage = 40;
    d->targetTag = target;
    d->removeOnDeath = false;
    d->HP = kLotsOfHealth;
    o->SetActive(true);
    return d;
  };
  RammingDamage* player = car("Rammer", "Player", "Enemy", 0);
  RammingDamage* enemy = car("Rammed", "Enemy", "Player", 8);
  Frames(1);
  player->ownBody()->SetVelocity({0, 0, 20});
  enemy->ownBody()->SetVelocity({0, 0, 5});
  ASSERT_TRUE(RunUntil([&] { return Lost(enemy) > 0 || Lost(player) > 0; }, 120));
  Frames(5);
  EXPECT_GT(enemy->ownBody()->speed(), player->ownBody()->speed()) << "the bounce should reverse the order";
  EXPECT_EQ(Lost(enemy), 40.0f);
  EXPECT_EQ(Lost(player), 20.0f);
  EXPECT_EQ(popUpText(), "MAX DAMAGE");
  EXPECT_TRUE(Played("Perfect"));
}

}  // namespace
}  // namespace ramblast::test
