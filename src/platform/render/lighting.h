#pragma once
// The light and the air of an environment, as behaviours on scene objects.
//
// DirectionalLight: sunlight shining along its object's forward axis. The first active one of the loaded
// scenes lights the scene; with none, a default sun from above and behind the camera's usual view is used.
// It casts shadows when `shadows` is set and the graphics quality allows them.
//
// Fog: fades what is far into the fog colour. Each environment carries its own on its root object, so the
// fog follows whichever environment is shown; the first active one of the loaded scenes is used.
//
// Sky: the colours of the sky behind every camera that clears to the sky (the first active one is used;
// with none, the camera's background colour is the zenith and the fog colour the horizon), with a glow
// round the sun and soft clouds.
//
// ColorGrading: the environment's colour look, applied to everything the scene draws (not the interface):
// exposure, contrast about mid grey, saturation, a tint lifted into the shadows and a gain on the lights.
// The first active one is used; with none the colours are left as lit.
//
//   { "type": "DirectionalLight", "color": [1, 0.96, 0.88, 1], "intensity": 1.1, "shadows": true }
//   { "type": "Fog", "mode": "Linear", "color": [0.7, 0.78, 0.85, 1], "startDistance": 40, "endDistance": 220 }
//   { "type": "Sky", "zenithColor": [0.2, 0.4, 0.8, 1], "horizonColor": [0.8, 0.8, 0.85, 1], "clouds": 0.4 }
//   { "type": "ColorGrading", "contrast": 1.1, "saturation": 1.15, "lift": [0.0, 0.02, 0.04, 1] }
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/behaviour.h"
#include "platform/render/enum_field.h"

namespace rb {

class DirectionalLight : public Behaviour {
 public:
  glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
  float intensity = 1.0f;
  glm::vec4 ambientColor{0.42f, 0.46f, 0.55f, 1.0f};  // light from the sky on every surface
  // Light from below on surfaces facing down (the ground's bounce); alpha 0: a darker share of ambientColor.
  glm::vec4 groundColor{0.0f};
  bool shadows = true;
  float shadowStrength = 0.75f;  // 0 no darkening .. 1 black shadows
  // A faint light on the silhouettes of upright surfaces (car sides), in the ambient colour; 0 none.
  float rimStrength = 0.0f;

  glm::vec3 direction() const { return transform().forward(); }
  static DirectionalLight* Active(const World& world);

  void OnEnable() override;
  void OnDisable() override;
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

class Fog : public Behaviour {
 public:
  FogMode mode = FogMode::Linear;
  glm::vec4 color{0.72f, 0.78f, 0.85f, 1.0f};
  float startDistance = 50.0f;  // linear
  float endDistance = 300.0f;   // linear
  float density = 0.01f;        // exponential

  // How much of a surface at `distance` is hidden by fog, 0..1.
  float Amount(float distance) const;
  static Fog* Active(const World& world);

  void OnEnable() override;
  void OnDisable() override;
};

class Sky : public Behaviour {
 public:
  glm::vec4 zenithColor{0.3f, 0.5f, 0.82f, 1.0f};
  glm::vec4 horizonColor{0.74f, 0.8f, 0.86f, 1.0f};
  glm::vec4 groundColor{0.5f, 0.52f, 0.55f, 1.0f};  // below the horizon
  float curve = 0.55f;       // how fast the horizon colour gives way to the zenith going up (lower: sooner)
  float sunGlow = 1.0f;      // strength of the glow round the sun
  float clouds = 0.0f;       // 0 a clear sky .. 1 overcast
  glm::vec4 cloudColor{1.0f, 1.0f, 1.0f, 1.0f};
  float cloudScale = 1.0f;   // size of the clouds (larger: bigger clouds)

  static Sky* Active(const World& world);

  void OnEnable() override;
  void OnDisable() override;
};

class ColorGrading : public Behaviour {
 public:
  float exposure = 1.0f;
  float contrast = 1.0f;
  float saturation = 1.0f;
  glm::vec4 lift{0.0f};  // added to the darks (rgb); alpha unused
  glm::vec4 gain{1.0f};  // multiplies the lights (rgb); alpha unused

  static ColorGrading* Active(const World& world);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace rb

RB_ENUM_NAMES(rb::FogMode, {rb::FogMode::Linear, "Linear"}, {rb::FogMode::Exponential, "Exponential"},
              {rb::FogMode::ExponentialSquared, "ExponentialSquared"})
