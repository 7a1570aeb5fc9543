/*
 * Holds the table of quality levels and gives code static access to the current world's level,
 * adding the quality system to a world that lacks it.
 */
#include "platform/render/quality.h"

#include <memory>

#include "platform/core/registry.h"  // REGISTER_SYSTEM needs its RB_CONCAT
#include "platform/core/world.h"

namespace rb {

const QualityLevelSettings& SettingsForQualityLevel(int level) {
  static const QualityLevelSettings levels[] = {
      {"Low", 0.5f, false, 0, 0, 0.35f, true, true, 1.5f, false, true, true},
      {"Medium", 0.75f, false, 0, 0, 0.65f},
      {"High", 1.0f, true, 1024, 60, 1.0f},
      {"Highest", 1.0f, true, 2048, 90, 1.0f},
  };
  // Levels out of range take the nearest end: -1 gives Low and 7 gives Highest. A new row needs
  // these bounds changed too.
  if (level <= 0) return levels[0];
  if (level >= 3) return levels[3];
  return levels[level];
}

GraphicsQuality& GraphicsQuality::Of(World& world) {
  if (auto* q = world.GetSystem<GraphicsQuality>()) return *q;
  // Passes the same 90 as the registration below, so the system gets the same order either way.
  return *static_cast<GraphicsQuality*>(world.AddSystem(std::make_unique<GraphicsQuality>(), 90));
}

void QualitySettings::SetQualityLevel(int level) {
  // Without a current world the call does nothing, and the level is not remembered for a later
  // one.
  if (World* w = World::Current()) GraphicsQuality::Of(*w).SetLevel(level);
}

int QualitySettings::GetQualityLevel() {
  World* w = World::Current();
  return w ? GraphicsQuality::Of(*w).level() : GraphicsQuality::kDefaultLevel;
}

}  // namespace rb

REGISTER_SYSTEM("graphics-quality", 90, [](rb::World&, const rb::RunOptions&) {
  return std::make_unique<rb::GraphicsQuality>();
})
