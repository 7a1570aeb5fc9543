/*
 * Brings a world up and takes it down again. The content is validated first, then the systems are
 * installed, then the scene is loaded, and the first stage that fails ends the start. EndWorld
 * takes ownership of the world, so the caller has none afterwards.
 */
#include "app/game_session.h"

#include <iostream>

#include "app/content_errors.h"
#include "platform/core/content_error.h"
#include "platform/core/log.h"
#include "platform/store/store_system.h"

namespace rb::app {

std::unique_ptr<World> StartWorld(const AppOptions& options) {
  auto world = std::make_unique<World>(options.run);
  std::vector<std::string> errors = world->content().ValidateAll();
  if (!errors.empty()) {
    std::string all = "the content in '" + options.run.contentDir + "' is broken:";
    for (const auto& e : FoldRepeatedErrors(errors)) all += "\n  " + e;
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

std::unique_ptr<World> StartWorldOrExplain(const AppOptions& options) {
  try {
    return StartWorld(options);
  } catch (const StartError& e) {
    std::cerr << "ramblast: " << e.what() << "\n";
    return nullptr;
  }
}

int EndWorld(std::unique_ptr<World> world, int rc) {
  const StoreSystem* store = world ? StoreSystem::Of(world.get()) : nullptr;
  // `store` points into the world and dies with it. The shared report outlives the reset, so its
  // count is read only afterwards, when the last commit is over.
  std::shared_ptr<const StoreExitReport> report = store ? store->exitReport() : nullptr;
  world.reset();
  if (!report || report->lostChanges == 0) return rc;
  std::cerr << "ramblast: " << report->lostChanges << " changes to the game's progress could not be saved in '"
            << report->path << "' (" << report->reason << ") and are lost\n";
  // A run that had already failed keeps its own code.
  return rc == kExitOk ? kExitChangesLost : rc;
}

}  // namespace rb::app
