/*
 * Instantiates one scenery template under its own object, picked by the stored environment number,
 * and keeps the result so that later enables do nothing.
 */
#include "level/environment_scenery.h"

#include <string>

#include "persistence/player_prefs_handler.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/template.h"
#include "platform/core/world.h"

namespace ramblast {

void EnvironmentScenery::OnEnable() {
  if (built_) return;
  if (sceneries.empty()) {
    rb::log::Error("EnvironmentScenery on '{}' lists no sceneries", gameObject()->Path());
    return;
  }
  int env = PlayerPrefsHandler::SelectedEnvironment();
  // The range tests come before the lookup, so the index is valid; with three sceneries, -1 and 3
  // both fall back to 0.
  if (env < 0 || env >= static_cast<int>(sceneries.size()) || !sceneries[static_cast<size_t>(env)]) {
    rb::log::Warn("environment {} has no scenery; showing environment 0's", env);
    env = 0;
  }
  const rb::Template* tmpl = sceneries[static_cast<size_t>(env)].get();
  // Entry 0 can be empty too; built_ then stays unset and the next enable tries again.
  if (!tmpl) return;
  const std::string path = tmpl->path();
  built_ = world().Instantiate(*tmpl, gameObject());
  world().content().Forget(path);  // one scenery per level: nothing more is made from it
  shown_ = env;
}

}  // namespace ramblast

using ramblast::EnvironmentScenery;
REGISTER_BEHAVIOUR(EnvironmentScenery, Field("sceneries", &EnvironmentScenery::sceneries))
