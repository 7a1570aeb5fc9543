#include "app/game_session.h"

#include "platform/core/content_error.h"
#include "platform/core/log.h"

namespace rb::app {

std::unique_ptr<World> StartWorld(const AppOptions& options) {
  auto world = std::make_unique<World>(options.run);
  std::vector<std::string> errors = world->content().ValidateAll();
  if (!errors.empty()) {
    std::string all = "the content in '" + options.run.contentDir + "' is broken:";
    for (const auto& e : errors) all += "\n  " + e;
    throw StartError(all);
  }
  try {
    world->InstallRegisteredSystems();
  } catch (const std::exception& e) {
    throw StartError(e.what());
  }
  try {
    world->LoadSceneNow(options.scene);
  } catch (const ContentError& e) {
    throw StartError("scene '" + options.scene + "' cannot be loaded: " + e.what());
  }
  return world;
}

}  // namespace rb::app
