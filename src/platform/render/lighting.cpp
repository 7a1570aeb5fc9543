#include "platform/render/lighting.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace rb {

namespace {
template <class T>
T* FirstActive(const World& world) {
  for (T* t : world.FindObjectsOfType<T>())
    if (t->isActiveAndEnabled()) return t;
  return nullptr;
}
}  // namespace

DirectionalLight* DirectionalLight::Active(const World& world) { return FirstActive<DirectionalLight>(world); }
Fog* Fog::Active(const World& world) { return FirstActive<Fog>(world); }
Sky* Sky::Active(const World& world) { return FirstActive<Sky>(world); }
ColorGrading* ColorGrading::Active(const World& world) { return FirstActive<ColorGrading>(world); }

float Fog::Amount(float distance) const {
  float d = std::max(distance, 0.0f);
  float visible = 1.0f;
  switch (mode) {
    case FogMode::Linear:
      visible = endDistance > startDistance ? (endDistance - d) / (endDistance - startDistance)
                                            : (d < startDistance ? 1.0f : 0.0f);
      break;
    case FogMode::Exponential: visible = std::exp(-density * d); break;
    case FogMode::ExponentialSquared: visible = std::exp(-(density * d) * (density * d)); break;
  }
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
