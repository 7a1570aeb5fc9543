// Particle effects headless: play, stop and finish on game time, emission counts, quality scaling,
// shapes, and their content.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/world.h"
#include "platform/render/particles.h"
#include "platform/render/quality.h"
#include "render_test_support.h"

using namespace rb;

namespace {

// Runs particle effects in a World with no drawing and checks counts, positions and content.
// Effect puts settings on a sleeping object and then wakes it; Play starts the emission, and Run
// advances the world in frames of 1/60 s. Since Settings fixes the lifetime, the expected counts
// can be worked out from burst, rate and time. Tests that read particles straight after Play see
// them as they were born, since no frame has passed. The content tests load effects from JSON over
// a preset or expect a named error.
constexpr double kFrame = 1.0 / 60;

// Builds settings with nothing left to chance in number or age: lifetime is a range whose ends are
// equal, and speed is 0 unless a test sets it. Fields not set here keep their defaults.
ParticleSettings Settings(bool loop, float duration, float rate, int burst, float lifetime, int max = 1000) {
  ParticleSettings s;
  s.loop = loop;
  s.duration = duration;
  s.rate = rate;
  s.burst = burst;
  s.lifetime = {lifetime, lifetime};
  s.maxParticles = max;
  s.speed = {0, 0};
  return s;
}

struct ParticlesTest : ::testing::Test {
  World world;
  // An effect on a fresh object, configured before it wakes.
  ParticleEffect* Effect(const ParticleSettings& s, bool playOnAwake = false, const char* name = "fx") {
    GameObject* o = world.CreateObject(name);
    o->SetActive(false);
    auto* e = o->AddComponent<ParticleEffect>();
    e->effect = s;
    e->playOnAwake = playOnAwake;
    o->SetActive(true);
    return e;
  }
  void Run(double seconds) {
    // Rounding matters: 0.15 / (1/60) may come out just under 9, and cutting it off would lose a
    // frame. The seconds are those handed to the world, before its time scale.
    for (long i = std::lround(seconds / kFrame); i > 0; --i) world.Frame(kFrame);
  }
};

TEST_F(ParticlesTest, ABurstPlaysUntilItsLastParticleHasDied) {
  ParticleEffect* fx = Effect(Settings(false, 0.1f, 0, 10, 0.5f));
  EXPECT_FALSE(fx->isPlaying());
  fx->Play();
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_EQ(fx->particleCount(), 10);
  Run(0.2);
  EXPECT_FALSE(fx->isEmitting());  // the emission ended after its 0.1 s
  EXPECT_TRUE(fx->isPlaying());    // but its particles are still in the air
  Run(0.25);                       // 0.45 s
  EXPECT_EQ(fx->particleCount(), 10);
  Run(0.15);                       // 0.6 s: they lived 0.5 s
  EXPECT_EQ(fx->particleCount(), 0);
  EXPECT_FALSE(fx->isPlaying());
}

TEST_F(ParticlesTest, PlayWhilePlayingGoesOnInsteadOfRestarting) {
  ParticleEffect* fx = Effect(Settings(false, 1.0f, 10, 3, 5.0f));
  fx->Play();
  Run(0.5);
  fx->Play();  // the nitro effect is played every frame while the button is held
  // 0.5 s at 10 per second adds 5 to the burst of 3. The lifetime of 5 s outlasts the test, so the
  // count is all that was ever emitted.
  EXPECT_EQ(fx->particleCount(), 3 + 5);  // no second burst
  Run(0.7);    // 1.2 s from the start: the emission ended at 1 s, not 1.5 s
  EXPECT_FALSE(fx->isEmitting());
  EXPECT_EQ(fx->particleCount(), 3 + 10);
}

TEST_F(ParticlesTest, StopEndsTheEmissionAtOnceAndLetsTheParticlesLiveOut) {
  ParticleEffect* fx = Effect(Settings(true, 1.0f, 60, 0, 1.0f));
  fx->Play();
  Run(0.5);
  const int atStop = fx->particleCount();
  EXPECT_NEAR(atStop, 30, 1);
  fx->Stop();
  // Stop ends isPlaying at once even with particles alive, unlike an emission that runs out by
  // itself, which counts as playing until its last particle dies.
  EXPECT_FALSE(fx->isPlaying());
  Run(0.2);
  EXPECT_LE(fx->particleCount(), atStop);
  EXPECT_GT(fx->particleCount(), 0);
  Run(1.0);
  EXPECT_EQ(fx->particleCount(), 0);
  fx->Play();
  Run(0.25);
  EXPECT_NEAR(fx->particleCount(), 15, 1);
  fx->Clear();
  EXPECT_EQ(fx->particleCount(), 0);
  EXPECT_TRUE(fx->isPlaying());  // cleared, still emitting
}

TEST_F(ParticlesTest, EmissionFollowsTheRateAcrossFramesAndCycles) {
  // A looping effect with a burst at the start of every cycle of 0.5 s, at 20 per second: 1.9 s hold
  // 4 cycles begun and 38 particles of the rate.
  ParticleEffect* fx = Effect(Settings(true, 0.5f, 20, 5, 100.0f));
  fx->Play();
  Run(1.9);
  // 1.9 s * 20 = 38 from the rate, and bursts at 0, 0.5, 1 and 1.5 s add 4 * 5, together 58. The
  // tolerance of 1 allows for a particle due right at the end.
  EXPECT_NEAR(fx->particleCount(), 38 + 5 * 4, 1);
  // One long frame covers the same cycles as many short ones.
  ParticleEffect* once = Effect(Settings(true, 0.5f, 20, 5, 100.0f), false, "once");
  once->Play();
  // Simulate is called directly, without a world frame, so the first effect stays at 1.9 s while
  // this one catches up in one step that crosses three cycle borders.
  once->Simulate(1.9f);
  EXPECT_NEAR(once->particleCount(), fx->particleCount(), 1);
}

TEST_F(ParticlesTest, MaxParticlesCapsTheEffect) {
  ParticleEffect* fx = Effect(Settings(true, 1.0f, 1000, 50, 10.0f, 80));
  fx->Play();
  Run(1.0);
  EXPECT_EQ(fx->particleCount(), 80);
}

TEST_F(ParticlesTest, GameTimeDrivesTheEffect) {
  ParticleEffect* fx = Effect(Settings(true, 1.0f, 30, 0, 100.0f));
  fx->Play();
  world.time().SetTimeScale(0.5f);
  Run(1.0);
  EXPECT_NEAR(fx->particleCount(), 15, 1);
  world.time().SetTimeScale(0);
  const int frozen = fx->particleCount();
  Run(1.0);
  EXPECT_EQ(fx->particleCount(), frozen);
}

TEST_F(ParticlesTest, HidingStopsAndClearsShowingPlaysAgainWhenSetToPlayOnAwake) {
  ParticleEffect* fx = Effect(Settings(true, 1.0f, 30, 0, 100.0f), true);
  EXPECT_TRUE(fx->isPlaying());
  Run(0.5);
  fx->gameObject()->SetActive(false);
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_EQ(fx->particleCount(), 0);
  fx->gameObject()->SetActive(true);
  EXPECT_TRUE(fx->isPlaying());
}

TEST_F(ParticlesTest, QualityScalesTheParticlesEmitted) {
  struct Case {
    int level;
    int expected;
    int capped;
  };
  // Each row gives the quality level, then the count for a burst of 100 under a cap of 1000 and
  // under a cap of 40. The cap shrinks with the quality too: at level 0 it goes from 40 to 14,
  // though the scaled burst of 35 would have fitted under 40. Levels 2 and 6 both give the full
  // count.
  const Case cases[] = {{0, 35, 14}, {1, 65, 26}, {2, 100, 40}, {6, 100, 40}};
  for (const Case& c : cases) {
    GraphicsQuality::Of(world).SetLevel(c.level);
    ParticleEffect* fx = Effect(Settings(false, 1.0f, 0, 100, 10.0f));
    fx->Play();
    EXPECT_EQ(fx->particleCount(), c.expected) << "level " << c.level;
    ParticleEffect* capped = Effect(Settings(false, 1.0f, 0, 100, 10.0f, 40));
    capped->Play();
    EXPECT_EQ(capped->particleCount(), c.capped) << "level " << c.level;
  }
}

TEST_F(ParticlesTest, ConesFlyAlongTheObjectsForwardAxis) {
  ParticleSettings s = Settings(false, 1.0f, 0, 20, 10.0f);
  s.speed = {2, 2};
  s.angle = 0;
  ParticleEffect* fx = Effect(s);
  fx->transform().SetEulerAngles({0, 90, 0});  // forward is +X
  fx->transform().SetPosition({1, 2, 3});
  fx->Play();
  for (const Particle& p : fx->particles()) {
    EXPECT_NEAR(p.velocity.x, 2.0f, 1e-4f);
    EXPECT_NEAR(glm::length(p.position - glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
  }
  s.angle = 30;
  s.speed = {1, 1};
  ParticleEffect* cone = Effect(s, false, "cone");
  cone->Play();
  // At speed 1 the z part of the velocity is the cosine of its angle to the axis, so 30 degrees
  // allows no less than about 0.866.
  for (const Particle& p : cone->particles())
    EXPECT_GE(p.velocity.z, std::cos(glm::radians(30.0f)) - 1e-4f);  // within 30 degrees of +Z
}

TEST_F(ParticlesTest, RingsAndSpheres) {
  ParticleSettings s = Settings(false, 1.0f, 0, 50, 10.0f);
  ParticlePreset("nitroLines", s);
  // The preset overwrites fields of these settings, so the count and the cap this test relies on
  // have to be set after it.
  s.burst = 50;
  s.maxParticles = 100;
  ParticleEffect* ring = Effect(s);
  ring->Play();
  ASSERT_EQ(ring->particleCount(), 50);
  for (const Particle& p : ring->particles()) {
    EXPECT_NEAR(std::hypot(p.position.x, p.position.y), s.radius, 1e-3f);
    EXPECT_NEAR(p.position.z, s.offset.z, 1e-4f);
    EXPECT_LT(p.velocity.z, 0.0f);  // speed lines fly past the camera, towards it
  }
  ParticleSettings b = Settings(false, 1.0f, 0, 200, 10.0f);
  b.shape = EmitterShape::Sphere;
  b.radius = 2;
  b.speed = {1, 1};
  ParticleEffect* sphere = Effect(b, false, "sphere");
  sphere->Play();
  int backwards = 0;
  for (const Particle& p : sphere->particles()) {
    EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
    backwards += p.velocity.z < 0;
  }
  // Spread evenly, about 100 of the 200 would fly backwards; asking for more than 50 leaves wide
  // room for chance.
  EXPECT_GT(backwards, 50);  // all around, not only forwards
}

TEST_F(ParticlesTest, GravityPullsAndWorldParticlesStayWhereTheyWereBorn) {
  ParticleSettings s = Settings(false, 1.0f, 0, 1, 10.0f);
  s.gravity = 10;
  ParticleEffect* fx = Effect(s);
  fx->Play();
  Run(0.5);
  ASSERT_EQ(fx->particleCount(), 1);
  EXPECT_NEAR(fx->particles()[0].velocity.y, -5.0f, 0.01f);
  EXPECT_LT(fx->particles()[0].position.y, -1.0f);
  // The emitter drives on; a world-space particle does not follow it, a local-space one does.
  s.gravity = 0;
  // This local hides the fixture's world for the rest of the test; Run still steps the fixture's
  // one.
  ParticleEffect* world = Effect(s, false, "world");
  s.localSpace = true;
  ParticleEffect* local = Effect(s, false, "local");
  world->Play();
  local->Play();
  // Moved only after the burst, so each effect has its one particle born at the origin. With speed
  // and gravity 0, a change in the stored position could only come from the move.
  world->transform().SetPosition({5, 0, 0});
  local->transform().SetPosition({5, 0, 0});
  Run(0.1);
  EXPECT_EQ(world->particles()[0].position, glm::vec3(0.0f));
  EXPECT_EQ(local->particles()[0].position, glm::vec3(0.0f));  // in the object's space: at the emitter
}

TEST(ParticlesReplay, TheSameSeedGivesTheSameParticles) {
  // Builds a new World for each run, so nothing but the seed differs. Play is not called: the
  // effect starts itself on waking, by its default.
  auto run = [](unsigned seed) {
    RunOptions o;
    o.seed = seed;
    World w(o);
    GameObject* obj = w.CreateObject("Exhaust");
    obj->SetActive(false);
    auto* fx = obj->AddComponent<ParticleEffect>();
    ParticlePreset("smoke", fx->effect);
    obj->SetActive(true);
    for (int i = 0; i < 30; ++i) w.Frame(kFrame);
    std::vector<glm::vec3> out;
    for (const auto& p : fx->particles()) out.push_back(p.position);
    return out;
  };
  auto a = run(7), b = run(7), c = run(8);
  // Two empty lists would also compare equal, so this must hold before the next check means
  // something.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(ParticlesFade, ColourAndSizeFollowTheAge) {
  World world;
  auto* fx = world.CreateObject("fx")->AddComponent<ParticleEffect>();
  fx->effect.startColor = {1, 0, 0, 1};
  fx->effect.endColor = {0, 0, 1, 0};
  fx->effect.endSizeScale = 3;
  Particle p;
  p.lifetime = 2;
  p.size = 0.5f;
  // Half of the lifetime of 2: the colours mix evenly, and the size factor is halfway between 1
  // and 3, so 0.5 * 2 = 1.
  p.age = 1;
  EXPECT_EQ(fx->ColorOf(p), glm::vec4(0.5f, 0, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(fx->SizeOf(p), 1.0f);
}

// ---------------------------------------------------------------- content

TEST(ParticlesContent, APresetWithChanges) {
  test::ScratchContent content("particles");
  ContentLibrary lib(content.root());
  nlohmann::json scene = {{"objects",
                           {{{"name", "Smoke"},
                             {"behaviours",
                              {{{"type", "ParticleEffect"}, {"playOnAwake", false},
                                {"effect", {{"rate", 50}, {"preset", "smoke"}, {"look", "stretched"}}}}}}}}}};
  auto roots = lib.BuildScene("Test", scene);
  auto* fx = roots[0]->GetComponent<ParticleEffect>();
  ParticleSettings smoke;
  ASSERT_TRUE(ParticlePreset("smoke", smoke));
  EXPECT_FALSE(fx->playOnAwake);
  EXPECT_FLOAT_EQ(fx->effect.rate, 50);  // written before the preset, still wins over it
  EXPECT_EQ(fx->effect.look, ParticleLook::Stretched);
  // A field the JSON leaves alone keeps the preset's value. The reference is filled by
  // ParticlePreset instead of written out, so tuning the preset does not break the test.
  EXPECT_EQ(fx->effect.lifetime, smoke.lifetime);
  EXPECT_EQ(fx->effect.preset, "smoke");
}

TEST(ParticlesContent, EveryPresetLoads) {
  for (const std::string& name : ParticlePresetNames()) {
    ParticleSettings s;
    ASSERT_TRUE(ParticlePreset(name, s)) << name;
    EXPECT_GT(s.maxParticles, 0) << name;
    EXPECT_GT(s.lifetime.x, 0) << name;
  }
  EXPECT_EQ(ParticlePresetNames(),
            (std::vector<std::string>{"smoke", "sparks", "explosion", "nitroLines", "coinBurst", "muzzleFlash",
                                      "impactSparks", "impactDust", "missileTrail", "missileFlame", "launchFlash",
                                      "launchSmoke", "blastCore", "blastFire", "blastDebris", "blastSmoke",
                                      "blastRing"}));
}

TEST(ParticlesContent, BadSettingsAreNamed) {
  test::ScratchContent content("particles_bad");
  ContentLibrary lib(content.root());
  struct Case {
    nlohmann::json effect;
    std::string expected;
  };
  const Case cases[] = {
      {{{"preset", "fireworks"}}, "preset: unknown preset 'fireworks'; expected one of smoke, sparks, explosion, nitroLines, coinBurst"},
      {{{"rate", -1}}, "rate, burst and maxParticles cannot be negative"},
      {{{"lifetime", {0, 1}}}, "lifetime must be above 0 seconds"},
      {{{"colour", {1, 1, 1, 1}}}, "unknown field 'colour'"},
      {{{"shape", "cube"}}, "shape: unknown value 'cube'; expected one of cone, sphere, ring"},
  };
  for (const Case& c : cases) {
    std::string error =
        test::SceneError(lib, nlohmann::json::array({{{"type", "ParticleEffect"}, {"effect", c.effect}}}));
    // The list of presets in the first case is only the beginning of the full one, which a search
    // for a part of the text permits.
    EXPECT_NE(error.find("ParticleEffect.effect: " + c.expected), std::string::npos)
        << c.effect.dump() << "\n  gave: " << error;
  }
}

}  // namespace
