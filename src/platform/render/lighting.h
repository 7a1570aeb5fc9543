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
//   { "type": "DirectionalLight", "color": [1, 0.96, 0.88, 1], "intensity": 1.1, "shadows": true }
//   { "type": "Fog", "mode": "Linear", "color": [0.7, 0.78, 0.85, 1], "startDistance": 40, "endDistance": 220 }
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
  bool shadows = true;
  float shadowStrength = 0.75f;  // 0 no darkening .. 1 black shadows

  glm::vec3 direction() const { return transform().forward(); }
  static DirectionalLight* Active(const World& world);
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
};

}  // namespace rb

RB_ENUM_NAMES(rb::FogMode, {rb::FogMode::Linear, "Linear"}, {rb::FogMode::Exponential, "Exponential"},
              {rb::FogMode::ExponentialSquared, "ExponentialSquared"})
