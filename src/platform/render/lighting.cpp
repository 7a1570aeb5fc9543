/*
 * Keeps the enabled suns, fogs, skies and colour looks in one list per type and works out how much
 * fog hides a surface. OnEnable joins the list of the object's type, OnDisable leaves it, and
 * Active returns the first entry for a world. The registrations at the end tie field names in the
 * content to the members.
 */
#include "platform/render/lighting.h"

#include <algorithm>
#include <cmath>

#include "platform/core/enabled_list.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace rb {

// The first shown one in a walk of the scenes, from the list of those shown (asked every frame).
DirectionalLight* DirectionalLight::Active(const World& world) { return EnabledList<DirectionalLight>::First(world); }
Fog* Fog::Active(const World& world) { return EnabledList<Fog>::First(world); }
Sky* Sky::Active(const World& world) { return EnabledList<Sky>::First(world); }
ColorGrading* ColorGrading::Active(const World& world) { return EnabledList<ColorGrading>::First(world); }

// Join and Leave must stay paired: without Leave, Active could still return a disabled light.
void DirectionalLight::OnEnable() { EnabledList<DirectionalLight>::Join(*this); }
void DirectionalLight::OnDisable() { EnabledList<DirectionalLight>::Leave(*this); }
void Fog::OnEnable() { EnabledList<Fog>::Join(*this); }
void Fog::OnDisable() { EnabledList<Fog>::Leave(*this); }
void Sky::OnEnable() { EnabledList<Sky>::Join(*this); }
void Sky::OnDisable() { EnabledList<Sky>::Leave(*this); }
void ColorGrading::OnEnable() { EnabledList<ColorGrading>::Join(*this); }
void ColorGrading::OnDisable() { EnabledList<ColorGrading>::Leave(*this); }

// Finds the share still visible and returns the rest. With density 0.01, distance 50 gives 1 -
// exp(-0.5) = 0.39 for Exponential and 1 - exp(-0.25) = 0.22 for ExponentialSquared.
float Fog::Amount(float distance) const {
  float d = std::max(distance, 0.0f);
  float visible = 1.0f;
  switch (mode) {
    case FogMode::Linear:
      // From 50 to 300, distance 175 leaves 125 / 250 = 0.5 visible. An end at or before the start
      // would divide by zero or reverse the ramp, so fog becomes a step at startDistance.
      visible = endDistance > startDistance ? (endDistance - d) / (endDistance - startDistance)
                                            : (d < startDistance ? 1.0f : 0.0f);
      break;
    case FogMode::Exponential: visible = std::exp(-density * d); break;
    case FogMode::ExponentialSquared: visible = std::exp(-(density * d) * (density * d)); break;
  }
  // The linear ramp overshoots: for 50 to 300, distance 20 gives 1.12 and 400 gives -0.4.
  return 1.0f - std::clamp(visible, 0.0f, 1.0f);
}

}  // namespace rb

REGISTER_BEHAVIOUR(DirectionalLight,
    Field("color", &DirectionalLight::color),
    Field("intensity", &DirectionalLight::intensity),
    Field("ambientColor", &DirectionalLight::ambientColor),
    Field("groundColor", &DirectionalLight::groundColor),
    Field("shadows", &DirectionalLight::shadows),
    Field("shadowStrength", &DirectionalLight::shadowStrength),
    Field("rimStrength", &DirectionalLight::rimStrength));

REGISTER_BEHAVIOUR(Fog,
    Field("mode", &Fog::mode),
    Field("color", &Fog::color),
    Field("startDistance", &Fog::startDistance),
    Field("endDistance", &Fog::endDistance),
    Field("density", &Fog::density));

REGISTER_BEHAVIOUR(Sky,
    Field("zenithColor", &Sky::zenithColor),
    Field("horizonColor", &Sky::horizonColor),
    Field("groundColor", &Sky::groundColor),
    Field("curve", &Sky::curve),
    Field("sunGlow", &Sky::sunGlow),
    Field("clouds", &Sky::clouds),
    Field("cloudColor", &Sky::cloudColor),
    Field("cloudScale", &Sky::cloudScale));

REGISTER_BEHAVIOUR(ColorGrading,
    Field("exposure", &ColorGrading::exposure),
    Field("contrast", &ColorGrading::contrast),
    Field("saturation", &ColorGrading::saturation),
    Field("lift", &ColorGrading::lift),
    Field("gain", &ColorGrading::gain));
