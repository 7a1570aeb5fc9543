/*
 * Runs particle effects on the CPU: a table of presets supplies settings, content or code changes
 * them, and a per-frame step ages, moves and emits the particles. Play opens an emission cycle and
 * fires its first burst; Simulate carries the cycle on and ends playback once a one-shot effect
 * has no particles left. Both add particles through Emit, which applies the cap scaled by the
 * graphics quality. Randomness comes from the effect's own generator state, so the order of the
 * draws is part of what makes a run repeatable.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/quality.h"

namespace rb {

namespace {
constexpr float kPi = 3.14159265358979f;

// Each block starts from s = {}, so a preset lists just what differs from the struct's defaults
// and nothing leaks in from the block before it. The order here is also the order of names in the
// error message for an unknown preset.
std::vector<std::pair<std::string, ParticleSettings>> BuildPresets() {
  std::vector<std::pair<std::string, ParticleSettings>> out;
  ParticleSettings s;

  s = {};
  s.preset = "smoke";
  s.loop = true, s.duration = 1, s.rate = 14, s.maxParticles = 60;
  s.lifetime = {1.4f, 2.4f}, s.speed = {0.6f, 1.4f}, s.startSize = {0.4f, 0.7f}, s.endSizeScale = 3.5f;
  s.startColor = {0.42f, 0.42f, 0.44f, 0.55f}, s.endColor = {0.6f, 0.6f, 0.62f, 0.0f};
  s.gravity = -0.6f, s.drag = 0.6f, s.angle = 15;
  out.emplace_back("smoke", s);

  s = {};
  s.preset = "sparks";
  s.loop = false, s.duration = 0.15f, s.rate = 0, s.burst = 28, s.maxParticles = 40;
  s.lifetime = {0.25f, 0.6f}, s.speed = {4, 10}, s.startSize = {0.05f, 0.09f}, s.endSizeScale = 0.5f;
  s.startColor = {1.0f, 0.9f, 0.5f, 1.0f}, s.endColor = {1.0f, 0.35f, 0.05f, 0.0f};
  s.gravity = 9.8f, s.drag = 0.5f, s.angle = 60;
  s.blend = ParticleBlend::Additive, s.look = ParticleLook::Stretched, s.stretch = 0.03f;
  out.emplace_back("sparks", s);

  s = {};
  s.preset = "explosion";
  // At full scale the burst of 50 and 40 per second over 0.4 s make about 66 particles, below the
  // cap of 90. A higher rate or burst needs a look at the cap too, since particles beyond it are
  // dropped.
  s.loop = false, s.duration = 0.4f, s.rate = 40, s.burst = 50, s.maxParticles = 90;
  s.lifetime = {0.5f, 1.3f}, s.speed = {2.5f, 8}, s.startSize = {0.8f, 1.6f}, s.endSizeScale = 2.5f;
  s.startColor = {1.0f, 0.62f, 0.22f, 0.55f}, s.endColor = {0.35f, 0.25f, 0.2f, 0.0f};
  s.gravity = -1.5f, s.drag = 2.5f, s.shape = EmitterShape::Sphere, s.radius = 0.6f;
  s.blend = ParticleBlend::Additive;
  out.emplace_back("explosion", s);

  s = {};
  s.preset = "nitroLines";
  s.loop = true, s.duration = 1, s.rate = 70, s.maxParticles = 60;
  // Born on a ring 9 m ahead, a line flies backwards between 5.6 m (28 m/s for 0.2 s) and 14 m (40
  // m/s for 0.35 s), so the longer-lived ones pass the object.
  s.lifetime = {0.2f, 0.35f}, s.speed = {-40, -28}, s.startSize = {0.025f, 0.045f}, s.endSizeScale = 1;
  s.startColor = {0.75f, 0.9f, 1.0f, 0.85f}, s.endColor = {0.75f, 0.9f, 1.0f, 0.0f};
  s.shape = EmitterShape::Ring, s.radius = 2.2f, s.angle = 0, s.offset = {0, 0, 9};
  s.localSpace = true, s.blend = ParticleBlend::Additive, s.look = ParticleLook::Stretched, s.stretch = 0.06f;
  out.emplace_back("nitroLines", s);

  s = {};
  s.preset = "coinBurst";
  s.loop = false, s.duration = 0.2f, s.rate = 0, s.burst = 18, s.maxParticles = 24;
  s.lifetime = {0.6f, 1.0f}, s.speed = {3, 6}, s.startSize = {0.14f, 0.24f}, s.endSizeScale = 0.6f;
  s.startColor = {1.0f, 0.85f, 0.15f, 1.0f}, s.endColor = {1.0f, 0.95f, 0.5f, 0.0f};
  s.gravity = 7, s.angle = 35;
  out.emplace_back("coinBurst", s);

  // ---- weapons: small, short and bright, so a shot reads without hiding the fight ----
  s = {};
  s.preset = "muzzleFlash";
  s.loop = false, s.duration = 0.05f, s.rate = 0, s.burst = 4, s.maxParticles = 6;
  s.lifetime = {0.04f, 0.07f}, s.speed = {0.5f, 2}, s.startSize = {0.28f, 0.45f}, s.endSizeScale = 1.5f;
  s.startColor = {1.0f, 0.95f, 0.7f, 1.0f}, s.endColor = {1.0f, 0.6f, 0.2f, 0.0f};
  s.angle = 12, s.blend = ParticleBlend::Additive;
  out.emplace_back("muzzleFlash", s);

  s = {};
  s.preset = "impactSparks";
  s.loop = false, s.duration = 0.05f, s.rate = 0, s.burst = 10, s.maxParticles = 12;
  s.lifetime = {0.12f, 0.3f}, s.speed = {3, 8}, s.startSize = {0.04f, 0.07f}, s.endSizeScale = 0.6f;
  s.startColor = {1.0f, 0.95f, 0.6f, 1.0f}, s.endColor = {1.0f, 0.45f, 0.1f, 0.0f};
  s.gravity = 9.8f, s.drag = 1, s.angle = 55;
  s.blend = ParticleBlend::Additive, s.look = ParticleLook::Stretched, s.stretch = 0.02f;
  out.emplace_back("impactSparks", s);

  s = {};
  s.preset = "impactDust";
  s.loop = false, s.duration = 0.05f, s.rate = 0, s.burst = 3, s.maxParticles = 4;
  s.lifetime = {0.35f, 0.6f}, s.speed = {0.6f, 1.6f}, s.startSize = {0.2f, 0.35f}, s.endSizeScale = 2.4f;
  s.startColor = {0.55f, 0.5f, 0.42f, 0.6f}, s.endColor = {0.6f, 0.56f, 0.5f, 0.0f};
  s.gravity = -0.3f, s.drag = 2.5f, s.angle = 35;
  out.emplace_back("impactDust", s);

  s = {};
  s.preset = "missileTrail";
  s.loop = true, s.duration = 1, s.rate = 45, s.maxParticles = 50;
  s.lifetime = {0.45f, 0.8f}, s.speed = {0.2f, 0.6f}, s.startSize = {0.14f, 0.22f}, s.endSizeScale = 4;
  s.startColor = {0.88f, 0.88f, 0.88f, 0.5f}, s.endColor = {0.62f, 0.62f, 0.64f, 0.0f};
  s.gravity = -0.4f, s.drag = 1, s.angle = 10;
  out.emplace_back("missileTrail", s);

  s = {};
  s.preset = "missileFlame";
  s.loop = true, s.duration = 1, s.rate = 40, s.maxParticles = 6;
  s.lifetime = {0.05f, 0.08f}, s.speed = {0.5f, 1}, s.startSize = {0.22f, 0.32f}, s.endSizeScale = 0.5f;
  s.startColor = {1.0f, 0.85f, 0.45f, 1.0f}, s.endColor = {1.0f, 0.4f, 0.1f, 0.0f};
  s.angle = 5, s.localSpace = true, s.blend = ParticleBlend::Additive;
  out.emplace_back("missileFlame", s);

  s = {};
  s.preset = "launchFlash";
  s.loop = false, s.duration = 0.05f, s.rate = 0, s.burst = 5, s.maxParticles = 6;
  s.lifetime = {0.07f, 0.12f}, s.speed = {1, 3}, s.startSize = {0.4f, 0.65f}, s.endSizeScale = 1.6f;
  s.startColor = {1.0f, 0.9f, 0.6f, 1.0f}, s.endColor = {1.0f, 0.5f, 0.15f, 0.0f};
  s.angle = 20, s.blend = ParticleBlend::Additive;
  out.emplace_back("launchFlash", s);

  s = {};
  s.preset = "launchSmoke";
  s.loop = false, s.duration = 0.05f, s.rate = 0, s.burst = 6, s.maxParticles = 6;
  s.lifetime = {0.5f, 0.9f}, s.speed = {1, 3}, s.startSize = {0.3f, 0.5f}, s.endSizeScale = 3;
  s.startColor = {0.8f, 0.8f, 0.8f, 0.45f}, s.endColor = {0.6f, 0.6f, 0.6f, 0.0f};
  s.gravity = -0.3f, s.drag = 2.5f, s.angle = 40;
  out.emplace_back("launchSmoke", s);

  // ---- a blast of 4 m radius: a short bright core, a quick fireball, dark debris, a smoke column and a
  // ring on the ground; each part stays well inside the blast ----
  s = {};
  s.preset = "blastCore";
  s.loop = false, s.duration = 0.05f, s.rate = 0, s.burst = 5, s.maxParticles = 6;
  s.lifetime = {0.12f, 0.22f}, s.speed = {0.3f, 1.2f}, s.startSize = {1.1f, 1.6f}, s.endSizeScale = 1.5f;
  s.startColor = {1.0f, 0.97f, 0.85f, 1.0f}, s.endColor = {1.0f, 0.6f, 0.2f, 0.0f};
  s.shape = EmitterShape::Sphere, s.radius = 0.3f, s.blend = ParticleBlend::Additive;
  out.emplace_back("blastCore", s);

  s = {};
  s.preset = "blastFire";
  s.loop = false, s.duration = 0.05f, s.rate = 0, s.burst = 10, s.maxParticles = 12;
  s.lifetime = {0.25f, 0.45f}, s.speed = {2, 4.5f}, s.startSize = {0.6f, 0.95f}, s.endSizeScale = 1.7f;
  s.startColor = {1.0f, 0.62f, 0.22f, 0.8f}, s.endColor = {0.55f, 0.18f, 0.05f, 0.0f};
  s.gravity = -2, s.drag = 3.5f, s.shape = EmitterShape::Sphere, s.radius = 0.4f;
  s.blend = ParticleBlend::Additive;
  out.emplace_back("blastFire", s);

  s = {};
  s.preset = "blastDebris";
  s.loop = false, s.duration = 0.05f, s.rate = 0, s.burst = 8, s.maxParticles = 8;
  s.lifetime = {0.8f, 1.3f}, s.speed = {5, 9}, s.startSize = {0.14f, 0.26f}, s.endSizeScale = 0.8f;
  s.startColor = {0.13f, 0.11f, 0.1f, 1.0f}, s.endColor = {0.1f, 0.08f, 0.07f, 0.9f};
  s.gravity = 12, s.drag = 0.3f, s.angle = 45, s.look = ParticleLook::Chunk;
  out.emplace_back("blastDebris", s);

  s = {};
  s.preset = "blastSmoke";
  s.loop = false, s.duration = 0.5f, s.rate = 14, s.burst = 3, s.maxParticles = 12;
  s.lifetime = {1.6f, 2.6f}, s.speed = {1.5f, 2.5f}, s.startSize = {0.7f, 1.1f}, s.endSizeScale = 2.4f;
  s.startColor = {0.16f, 0.15f, 0.14f, 0.7f}, s.endColor = {0.32f, 0.31f, 0.3f, 0.0f};
  s.gravity = -0.5f, s.drag = 1.2f, s.angle = 12, s.radius = 0.5f;
  out.emplace_back("blastSmoke", s);

  s = {};
  s.preset = "blastRing";
  s.loop = false, s.duration = 0.05f, s.rate = 0, s.burst = 1, s.maxParticles = 1;
  // The ring grows from 1.2 m to 1.2 * 6.5 = 7.8 m across, a radius of 3.9 m, just inside the 4 m
  // blast. Equal range ends leave no random variation.
  s.lifetime = {0.45f, 0.45f}, s.speed = {0, 0}, s.startSize = {1.2f, 1.2f}, s.endSizeScale = 6.5f;
  s.startColor = {1.0f, 0.85f, 0.6f, 0.85f}, s.endColor = {1.0f, 0.6f, 0.3f, 0.0f};
  s.blend = ParticleBlend::Additive, s.look = ParticleLook::GroundRing;
  out.emplace_back("blastRing", s);
  return out;
}

// Built on the first call and kept for the rest of the program, so the lookups share one table
// whatever the order of static initialisation.
const std::vector<std::pair<std::string, ParticleSettings>>& Presets() {
  static const auto presets = BuildPresets();
  return presets;
}

// One step of the SplitMix64 generator: the state moves on by a fixed odd constant and the result
// is a scrambled copy of it. Any 64-bit seed works, zero included.
uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

// Replaces the whole of out, so changes made to it before the call are lost; an unknown name
// leaves it as it was.
bool ParticlePreset(const std::string& name, ParticleSettings& out) {
  for (const auto& [n, s] : Presets())
    if (n == name) {
      out = s;
      return true;
    }
  return false;
}

std::vector<std::string> ParticlePresetNames() {
  std::vector<std::string> names;
  for (const auto& p : Presets()) names.push_back(p.first);
  return names;
}

// ---------------------------------------------------------------- the effect

void ParticleEffect::Awake() {
  // Each effect has a generator of its own, so adding an effect never changes the game's random sequence;
  // seeded from the run's seed and the object's path, a run replays the same particles.
  rng_ = std::hash<std::string>{}(gameObject()->Path()) ^ (static_cast<uint64_t>(world().options().seed) << 32);
}

void ParticleEffect::OnEnable() {
  if (playOnAwake) Play();
}

// Both calls are needed: Stop alone leaves the particles in the air, and Clear alone leaves the
// emission running.
void ParticleEffect::OnDisable() {
  Stop();
  Clear();
}

void ParticleEffect::Update() { Simulate(time().deltaTime()); }

// The second condition keeps a one-shot effect playing after its emission ends, while its
// particles live. After Stop this is false at once, even with particles still in the air.
bool ParticleEffect::isPlaying() const { return playing_ && (emitting_ || !particles_.empty()); }

// A one-shot effect whose particles are still alive counts as playing, so calling this again does
// nothing until they die or Stop is called. After a Stop the old particles stay and take up room
// under the cap.
void ParticleEffect::Play() {
  if (isPlaying()) return;
  playing_ = true;
  emitting_ = true;
  elapsed_ = 0;
  emitCarry_ = 0;
  // The first cycle's burst is fired here, because Simulate bursts only when a loop wraps round.
  // The minimum of 1 keeps small bursts visible: a burst of 1 at scale 0.35 would round to 0.
  if (effect.burst > 0) Emit(std::max(1, static_cast<int>(std::lround(effect.burst * CountScale()))));
}

void ParticleEffect::Stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleEffect::Clear() { particles_.clear(); }

// Falls back to full counts without an object, a world or a quality system. It only looks the
// system up and does not add one.
float ParticleEffect::CountScale() const {
  const World* w = gameObject() ? gameObject()->world() : nullptr;
  const GraphicsQuality* q = w ? w->GetSystem<GraphicsQuality>() : nullptr;
  return q ? q->settings().particleScale : 1.0f;
}

// Keeps the top 24 bits, which a float holds exactly, so the result is in [0, 1) and never rounds
// up to 1.
float ParticleEffect::Rand01() { return static_cast<float>(SplitMix(rng_) >> 40) / static_cast<float>(1ull << 24); }

void ParticleEffect::Emit(int count) {
  // The cap is rounded up and is at least 1, so a low scale cannot silence an effect; a
  // maxParticles of 0 or less does. Particles already above a lowered cap are not removed.
  int cap = effect.maxParticles > 0 ? std::max(1, static_cast<int>(std::ceil(effect.maxParticles * CountScale()))) : 0;
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < cap; ++i) EmitOne();
}

// Picks a direction and a start point about the emitter's +z axis, then speed, lifetime and size.
// Adding, removing or reordering a random draw changes every later particle of a replayed run.
void ParticleEffect::EmitOne() {
  const ParticleSettings& s = effect;
  glm::vec3 dir, pos;
  float phi = 2 * kPi * Rand01();
  if (s.shape == EmitterShape::Sphere) {
    // A z spread evenly over -1..1 gives directions spread evenly over the sphere; picking an even
    // polar angle would crowd the poles. The max guards the root against a rounding error below
    // zero.
    float cz = 1 - 2 * Rand01(), sz = std::sqrt(std::max(0.0f, 1 - cz * cz));
    dir = {sz * std::cos(phi), sz * std::sin(phi), cz};
    // Volume grows with the cube of the radius, so the cube root fills the ball evenly: a draw of
    // 0.125 lands at half the radius.
    pos = dir * (s.radius * std::cbrt(Rand01()));
  } else {
    float cosMax = std::cos(std::clamp(s.angle, 0.0f, 180.0f) * kPi / 180.0f);
    // Spreads directions evenly over the cone's cap: an angle of 60 gives cosMax 0.5 and z between
    // 0.5 and 1, while an angle of 0 flies straight along +z.
    float cz = 1 - Rand01() * (1 - cosMax), sz = std::sqrt(std::max(0.0f, 1 - cz * cz));
    // A second angle, separate from phi, keeps the flight direction independent of the place on
    // the disc.
    float phi2 = 2 * kPi * Rand01();
    dir = {sz * std::cos(phi2), sz * std::sin(phi2), cz};
    // A ring starts exactly on its rim. For the disc the square root evens out the area: a draw of
    // 0.25 lands at half the radius.
    float r = s.shape == EmitterShape::Ring ? s.radius : s.radius * std::sqrt(Rand01());
    pos = {r * std::cos(phi), r * std::sin(phi), 0};
  }
  Particle p;
  p.position = s.offset + pos;
  p.velocity = dir * RandRange(s.speed);
  // Settings changed from code do not pass the checks in Read; the floor keeps the division by
  // lifetime in ColorOf and SizeOf valid.
  p.lifetime = std::max(1e-3f, RandRange(s.lifetime));
  p.size = RandRange(s.startSize);
  // World-space particles take the object's rotation and position once, at birth, and do not
  // follow it afterwards. The velocity is only rotated, so the object's own motion is not added.
  if (!s.localSpace && gameObject()) {
    const Transform& t = transform();
    glm::quat q = t.rotation();
    p.position = t.position() + q * p.position;
    p.velocity = q * p.velocity;
  }
  particles_.push_back(p);
}

// Existing particles move before new ones are emitted, so a newborn stays at its start point until
// the next step. The negated test also turns away a NaN dt.
void ParticleEffect::Simulate(float dt) {
  if (!(dt > 0)) return;
  const ParticleSettings& s = effect;
  // Drag 2.5 over 0.1 s keeps 0.75 of the speed. Over 0.5 s the sum is -0.25, and without the
  // clamp the particle would fly backwards.
  float keep = std::max(0.0f, 1.0f - s.drag * dt);
  glm::vec3 fall(0, -s.gravity * dt, 0);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // Fills the gap with the last particle, which avoids shifting the rest but changes their
      // order. The index stays put so that the moved particle is stepped too.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = (p.velocity + fall) * keep;
    p.position += p.velocity * dt;
    ++i;
  }
  // Reached after Stop, or once a one-shot effect has finished emitting: the particles above still
  // aged and moved, and the last death ends playback.
  if (!emitting_) {
    if (particles_.empty()) playing_ = false;
    return;
  }
  // Emission over the cycles this step covers; a looping effect bursts again at each new cycle.
  const float duration = std::max(s.duration, 0.01f);
  float left = dt;
  while (left > 0 && emitting_) {
    // Cuts the step at the end of the cycle. With duration 1, elapsed 0.9 and dt 0.25, it emits
    // for 0.1 s, wraps, then emits for 0.15 s; a one-shot effect drops the rest.
    float step = std::min(left, duration - elapsed_);
    // The fraction is carried over so that low rates work at high frame rates: at 14 per second
    // and 60 frames per second each step adds 0.233, and the fifth gives one particle.
    emitCarry_ += s.rate * CountScale() * step;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
    elapsed_ += step;
    left -= step;
    // The tolerance closes a cycle that rounding left a hair short, instead of leaving a sliver of
    // time for another pass.
    if (elapsed_ >= duration - 1e-6f) {
      if (s.loop) {
        elapsed_ = 0;
        if (s.burst > 0) Emit(std::max(1, static_cast<int>(std::lround(s.burst * CountScale()))));
      } else {
        emitting_ = false;
      }
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

// Scales lengths and leaves times alone, so the motion keeps its timing at another size: a 4 m
// blast made 6 m takes k = 1.5. It multiplies the current settings, so repeated calls add up.
// Stretch is left out because streaks already lengthen with speed.
void ParticleEffect::ScaleBy(float k) {
  if (!(k > 0)) return;
  ParticleSettings& s = effect;
  s.speed *= k;
  s.startSize *= k;
  s.radius *= k;
  s.offset *= k;
  s.gravity *= k;
  // Local particles are stored relative to the object, so they scale about zero; world-space ones
  // scale about the object's present position.
  const glm::vec3 origin = s.localSpace || !gameObject() ? glm::vec3(0.0f) : transform().position();
  for (Particle& p : particles_) {
    p.position = origin + (p.position - origin) * k;
    p.velocity *= k;
    p.size *= k;
  }
}

glm::vec4 ParticleEffect::ColorOf(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return effect.startColor + (effect.endColor - effect.startColor) * t;
}

// Size runs in a straight line from birth to death: 0.5 m with an endSizeScale of 3 is 1 m at half
// its life.
float ParticleEffect::SizeOf(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.size * (1.0f + (effect.endSizeScale - 1.0f) * t);
}

// ---------------------------------------------------------------- content

namespace {
template <class M>
FieldSpec<ParticleSettings> SettingsField(const char* name, M ParticleSettings::*member) {
  return Field(name, member);
}

// The settings content may change, by their JSON names; a new member of ParticleSettings needs an
// entry here to be read. The preset name is missing because Read handles it itself.
const std::vector<FieldSpec<ParticleSettings>>& SettingsFields() {
  static const std::vector<FieldSpec<ParticleSettings>> fields{
      SettingsField("duration", &ParticleSettings::duration),
      SettingsField("loop", &ParticleSettings::loop),
      SettingsField("rate", &ParticleSettings::rate),
      SettingsField("burst", &ParticleSettings::burst),
      SettingsField("maxParticles", &ParticleSettings::maxParticles),
      SettingsField("lifetime", &ParticleSettings::lifetime),
      SettingsField("speed", &ParticleSettings::speed),
      SettingsField("startSize", &ParticleSettings::startSize),
      SettingsField("endSizeScale", &ParticleSettings::endSizeScale),
      SettingsField("startColor", &ParticleSettings::startColor),
      SettingsField("endColor", &ParticleSettings::endColor),
      SettingsField("gravity", &ParticleSettings::gravity),
      SettingsField("drag", &ParticleSettings::drag),
      SettingsField("shape", &ParticleSettings::shape),
      SettingsField("radius", &ParticleSettings::radius),
      SettingsField("angle", &ParticleSettings::angle),
      SettingsField("offset", &ParticleSettings::offset),
      SettingsField("localSpace", &ParticleSettings::localSpace),
      SettingsField("blend", &ParticleSettings::blend),
      SettingsField("look", &ParticleSettings::look),
      SettingsField("stretch", &ParticleSettings::stretch),
  };
  return fields;
}
}  // namespace

}  // namespace rb

// The preset must be applied before the listed fields, since it overwrites all of v. Without one,
// the fields change whatever v already holds.
void rb::FieldCodec<rb::ParticleSettings>::Read(rb::ParticleSettings& v, const rb::json& j, rb::LoadContext& ctx) {
  using namespace rb;
  if (!j.is_object()) throw FieldError("expected an object, got " + JsonKind(j));
  if (auto it = j.find("preset"); it != j.end()) {
    if (!it->is_string()) throw FieldError("preset: expected a preset name, got " + JsonKind(*it));
    if (!ParticlePreset(it->get<std::string>(), v)) {
      std::string names;
      for (const auto& n : ParticlePresetNames()) names += (names.empty() ? "" : ", ") + n;
      throw FieldError("preset: unknown preset '" + it->get<std::string>() + "'; expected one of " + names);
    }
  }
  ReadRecordFields(v, j, ctx, SettingsFields(), {"preset"});  // the preset's values, then the changes
  // Checked after merging, so the limits hold for the final values, whether they came from the
  // preset or the content.
  if (v.maxParticles < 0 || v.burst < 0 || v.rate < 0)
    throw FieldError("rate, burst and maxParticles cannot be negative");
  if (v.lifetime.x <= 0 || v.lifetime.y <= 0) throw FieldError("lifetime must be above 0 seconds");
}

REGISTER_BEHAVIOUR(ParticleEffect,
    Field("effect", &ParticleEffect::effect),
    Field("playOnAwake", &ParticleEffect::playOnAwake),
    Op("Play", &ParticleEffect::Play),
    Op("Stop", &ParticleEffect::Stop),
    Op("Clear", &ParticleEffect::Clear));
