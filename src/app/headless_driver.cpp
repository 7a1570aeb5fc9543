#include "app/headless_driver.h"

#include <cmath>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "platform/core/run_summary.h"

namespace rb::app {

namespace {
// With neither --frames nor --seconds a run lasts ten seconds; with --until-result, up to an hour.
// A --until-result run is ended by the level itself, once its result is settled (level/level_result.h).
constexpr double kDefaultSeconds = 10.0;
constexpr double kUntilResultLimitSeconds = 3600.0;
}  // namespace

int RunHeadless(AppOptions& options) {
  options.run.headless = true;
  std::unique_ptr<World> world = StartWorldOrExplain(options);
  if (!world) return kExitCannotStart;
  const double dt = options.run.frameSeconds;
  long frames = options.frames;
  if (frames < 0) {
    double seconds = options.seconds >= 0 ? options.seconds
                     : options.run.untilResult ? kUntilResultLimitSeconds : kDefaultSeconds;
    frames = std::lround(seconds / dt);
  }
  for (long i = 0; i < frames && !world->quitRequested(); ++i) world->Frame(dt);
  std::cout << BuildRunSummary(*world).dump() << std::endl;
  return EndWorld(std::move(world), kExitOk);
}

}  // namespace rb::app
