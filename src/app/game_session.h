#pragma once
// What every run does before its first frame, windowed or headless: install the engine's systems, check
// the content, load the first scene. Any failure is a StartError with the reason for the player.
#include <memory>
#include <stdexcept>

#include "app/app_options.h"
#include "platform/core/world.h"

namespace rb::app {

class StartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::unique_ptr<World> StartWorld(const AppOptions& options);
// The same, but a failure is written to standard error as the player should read it and gives nullptr.
std::unique_ptr<World> StartWorldOrExplain(const AppOptions& options);

// Ends the run: destroys the world (the store's last commit comes with it) and gives the exit code, `rc`
// or, when the store could not save everything, kExitChangesLost with the loss said on standard error.
int EndWorld(std::unique_ptr<World> world, int rc);

}  // namespace rb::app
