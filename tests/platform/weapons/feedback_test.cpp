// What a player sees of hits and blasts: the white flash on a hit, blasts drawn at the size of their
// radius, standing upright with their ring on the ground, and a missile's trail that outlives it.
#include <gtest/gtest.h>

#include <functional>

#include <glm/geometric.hpp>

#include "platform/core/template.h"
#include "platform/render/hit_flash.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/weapons/blast_effect.h"
#include "platform/weapons/projectile.h"
#include "weapons_test_support.h"

using namespace rb;

namespace {

// Checks the visible side of damage and explosions by reading values off the components that draw
// them. The flash tests hang a mesh renderer under a damageable box, hit the box, step frames and
// read the renderer's flash level. The missile test blows a missile up by hand and inspects the
// blast and the trail left at the scene root. The ring test builds a world of its own, because it
// counts live particles and the fixture's world is headless.
struct FeedbackTest : rb::test::WeaponsWorld {
  TemplateRef T(const std::string& name) { return world.content().LoadTemplate("templates/" + name + ".json"); }
  MeshRenderer* Part(DamageComponent* target) {
    return world.CreateObject("Part", target->gameObject())->AddComponent<MeshRenderer>();
  }
};

TEST_F(FeedbackTest, AHitThatCostsHitPointsFlashesThePartsWhiteAndTheFlashEnds) {
  struct Case {
    const char* what;
    std::function<void(DamageComponent&)> hit;
    bool flashOnHit;
    float timeScale;
    bool flashes;
  };
  auto record = [](float amount) {
    return [amount](DamageComponent& d) {
      DamageRecord r;
      r.amount = amount;
      d.ApplyDamage(r);
    };
  };
  const Case cases[] = {
      {"a shot", record(10), true, 1, true},
      {"a bare hit", [](DamageComponent& d) { d.ApplyDamage(7); }, true, 1, true},
      {"in slow motion, fading in real time", record(10), true, 0.01f, true},
      {"a hit that costs nothing", record(0), true, 1, false},
      {"flashes switched off", record(10), false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* target = Target("Target", {0, 0, 0});
    target->flashOnHit = c.flashOnHit;
    MeshRenderer* part = Part(target);
    // Set before the hit, so the whole flash runs at this scale. At 0.01 the 0.26 seconds of
    // frames below are 0.0026 seconds of game time, so a flash timed by the game clock would still
    // show at the last check.
    world.time().SetTimeScale(c.timeScale);
    c.hit(*target);
    // Read before a frame has run: the hit itself must set the flash, not a later update.
    EXPECT_EQ(part->flash > 0.5f, c.flashes);
    Run(0.06f);
    if (c.flashes) { EXPECT_GT(part->flash, 0) << "still fading"; }
    Run(0.2f);
    EXPECT_EQ(part->flash, 0) << "over after its seconds";
    world.time().SetTimeScale(1);
    world.DestroyImmediate(target->gameObject());
  }
}

TEST_F(FeedbackTest, ASecondHitDuringAFlashStartsItAgainAtFullStrength) {
  auto* target = Target("Target", {0, 0, 0});
  MeshRenderer* part = Part(target);
  target->ApplyDamage(5);
  const float start = part->flash;
  Run(0.08f);
  // Guards the last check: without a drop here, an equal value would not prove a restart.
  ASSERT_LT(part->flash, start);
  target->ApplyDamage(5);
  EXPECT_FLOAT_EQ(part->flash, start);
}

TEST_F(FeedbackTest, AMissileBlastIsDrawnAtItsRadiusUprightAndItsTrailStaysBehindAndFades) {
  // Flying sideways and tilted: the blast still stands up.
  const glm::quat pose = Transform::LookRotation(glm::normalize(glm::vec3(1, -0.4f, 0.3f)));
  GameObject* missile = world.Instantiate(*T("trail_missile"), {0, 3, 0}, pose);
  Run(0.1f);
  missile->GetComponent<Projectile>()->Explode();
  world.Frame(0.02);

  GameObject* blast = world.Find("/Blast");
  ASSERT_NE(blast, nullptr);
  EXPECT_FLOAT_EQ(blast->GetComponent<BlastEffect>()->shownRadius(), 8);
  ParticleSettings core;
  ASSERT_TRUE(ParticlePreset("blastCore", core));
  const ParticleSettings& shown = world.Find("/Blast/Core")->GetComponent<ParticleEffect>()->effect;
  EXPECT_FLOAT_EQ(shown.startSize.y, core.startSize.y * 2) << "drawn for 4 m, shown for 8 m";
  EXPECT_FLOAT_EQ(shown.speed.y, core.speed.y * 2);
  // The missile's nose points down with a y of about -0.36, so a blast that kept its pose would
  // give about 0.93 here.
  EXPECT_NEAR(glm::dot(blast->transform().up(), glm::vec3(0, 1, 0)), 1, 1e-4);

  // A path at the root means the trail no longer hangs under the missile.
  GameObject* trail = world.Find("/Trail");
  ASSERT_NE(trail, nullptr) << "the trail stays in the scene after the missile has gone";
  EXPECT_EQ(world.Find("/Trail Missile"), nullptr);
  EXPECT_FALSE(trail->GetComponent<ParticleEffect>()->isEmitting());
  // The Ref turns false when the object is destroyed; the raw pointer could not be asked.
  Ref<GameObject> kept(trail);
  Run(1.0f);
  EXPECT_FALSE(kept) << "gone once its smoke has faded";
}

// Drawing needs a world that draws: headless the parts are sized but never started.
TEST(BlastRing, LiesOnTheGroundUnderTheBlastAndIsLeftOutWhenTheGroundIsBeyondItsReach) {
  RunOptions options = rb::test::FixtureOptions();
  options.headless = false;
  World world(options);
  GameObject* ground = world.CreateObject("Ground");
  // The box is 1 m high, so its top face lies at y = 0, the level the ring is measured from.
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {60, 1, 60};
  TemplateRef blast = world.content().LoadTemplate("templates/blast.json");
  struct Case {
    float height;
    bool ring;
  };
  for (const Case c : {Case{1.5f, true}, Case{30, false}}) {
    SCOPED_TRACE(c.height);
    GameObject* b = world.Instantiate(*blast, {2, c.height, 3}, glm::quat(1, 0, 0, 0));
    world.Frame(0.02);
    GameObject* ring = b->FindChild("Ring");
    // The ring child exists in both cases; being out of reach switches it off rather than removing
    // it.
    EXPECT_EQ(ring->activeSelf(), c.ring);
    if (c.ring) {
      EXPECT_NEAR(ring->transform().position().y, 0.05f, 0.02f) << "just above the ground";
      EXPECT_GT(ring->GetComponent<ParticleEffect>()->particleCount(), 0);
      EXPECT_GT(b->FindChild("Core")->GetComponent<ParticleEffect>()->particleCount(), 0);
    }
    world.DestroyImmediate(b);
  }
}

}  // namespace
