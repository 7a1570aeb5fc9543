#pragma once
// Particle effects: smoke, sparks, explosions, nitro speed lines, coin bursts. The simulation runs in
// Update on game time (effects slow down with slow motion and stop at time scale 0) and needs no GL, so
// effects play, stop and finish the same way headless; only drawing them needs a window.
//
// An effect starts from a preset and changes what it lists:
//   { "type": "ParticleEffect", "playOnAwake": false,
//     "effect": { "preset": "nitroLines", "rate": 80 } }
//
// Play() starts emitting (an effect already playing goes on, it does not restart). A looping effect emits
// until Stop(); one that does not loop emits for `duration` seconds. Stop() ends the emission at once and
// lets the particles in the air live out their lives; Clear() removes them. isPlaying() is true from Play()
// until Stop(), or for an effect that does not loop, until its last particle has died. Hiding the object
// stops the effect and clears it; showing it again plays it if `playOnAwake` is set.
// The graphics quality scales the number of particles emitted (rate, bursts and the cap).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/behaviour.h"
#include "platform/render/enum_field.h"

namespace rb {

// Where particles are born and which way they fly: a cone around the object's forward axis (`radius` is
// the disc they start on), a sphere of `radius` flying outwards, or a ring of `radius` across the forward
// axis flying along it (negative speeds fly backwards, as speed lines past a camera do).
enum class EmitterShape { Cone, Sphere, Ring };
enum class ParticleBlend { Alpha, Additive };
// Billboards are soft puffs facing the camera; stretched particles are streaks drawn along their velocity;
// chunks are hard-edged bits facing the camera (debris); a ground ring is a thin ring lying flat on the
// world's horizontal plane (the shock ring of a blast), its size the ring's diameter.
enum class ParticleLook { Billboard, Stretched, Chunk, GroundRing };

struct ParticleSettings {
  std::string preset;            // the preset it started from, for reference
  float duration = 1.0f;         // seconds of one emission cycle
  bool loop = true;
  float rate = 10.0f;            // particles per second while emitting
  int burst = 0;                 // particles at the start of every cycle
  int maxParticles = 100;
  glm::vec2 lifetime{1.0f, 1.0f};  // seconds, from .. to
  glm::vec2 speed{1.0f, 2.0f};     // metres per second, from .. to
  glm::vec2 startSize{0.3f, 0.3f}; // metres, from .. to
  float endSizeScale = 1.0f;       // size at the end of life over the size at birth
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float gravity = 0.0f;          // metres per second squared downwards (negative rises)
  float drag = 0.0f;             // share of speed lost per second
  EmitterShape shape = EmitterShape::Cone;
  float radius = 0.0f;
  float angle = 25.0f;           // half-angle of the cone, degrees
  glm::vec3 offset{0.0f};        // of the emitter from its object, in the object's axes
  bool localSpace = false;       // particles move with the object (speed lines on a camera)
  ParticleBlend blend = ParticleBlend::Alpha;
  ParticleLook look = ParticleLook::Billboard;
  float stretch = 0.05f;         // stretched: length of a streak per metre per second of speed
};

// The settings of a named preset; false if there is no such preset. General ones: "smoke", "sparks",
// "explosion", "nitroLines", "coinBurst". Weapon effects: "muzzleFlash", "impactSparks", "impactDust",
// "missileTrail", "missileFlame", "launchFlash", "launchSmoke", and the parts of a blast drawn for a blast
// radius of 4 m (a blast of another size scales them): "blastCore", "blastFire", "blastDebris",
// "blastSmoke", "blastRing".
bool ParticlePreset(const std::string& name, ParticleSettings& out);
std::vector<std::string> ParticlePresetNames();

struct Particle {
  glm::vec3 position{0.0f};  // world space, or the object's space for local-space effects
  glm::vec3 velocity{0.0f};
  float age = 0;
  float lifetime = 1;
  float size = 0.3f;
};

class ParticleEffect : public Behaviour {
 public:
  ParticleSettings effect;
  bool playOnAwake = true;

  void Play();
  void Stop();
  void Clear();
  bool isPlaying() const;
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Emits `count` particles now (beyond the cap nothing is added), playing or not.
  void Emit(int count);

  // Advances the effect by `dt` seconds (Update does this with the frame's game time).
  void Simulate(float dt);
  // Makes the effect `factor` times as large: sizes, speeds, the emitter's radius and offset, the gravity,
  // and the particles in the air (about the emitter). A blast sized to its radius uses it.
  void ScaleBy(float factor);

  // Colour and size of a particle now, from its age.
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  float CountScale() const;
  void EmitOne();
  float Rand01();
  float RandRange(const glm::vec2& r) { return r.x + (r.y - r.x) * Rand01(); }

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float elapsed_ = 0;
  float emitCarry_ = 0;
  uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace rb

RB_ENUM_NAMES(rb::EmitterShape, {rb::EmitterShape::Cone, "cone"}, {rb::EmitterShape::Sphere, "sphere"},
              {rb::EmitterShape::Ring, "ring"})
RB_ENUM_NAMES(rb::ParticleBlend, {rb::ParticleBlend::Alpha, "alpha"}, {rb::ParticleBlend::Additive, "additive"})
RB_ENUM_NAMES(rb::ParticleLook, {rb::ParticleLook::Billboard, "billboard"},
              {rb::ParticleLook::Stretched, "stretched"}, {rb::ParticleLook::Chunk, "chunk"},
              {rb::ParticleLook::GroundRing, "groundRing"})

// "effect": { "preset": NAME, ...fields to change }: the preset is applied first, wherever it is written.
template <>
struct rb::FieldCodec<rb::ParticleSettings> {
  static void Read(rb::ParticleSettings& v, const rb::json& j, rb::LoadContext& ctx);
};
