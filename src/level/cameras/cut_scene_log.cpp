/*
 * Connects the counters to the engine during static initialisation: they are reset with the World
 * and added to the run summary. The constants exist so that these calls run at start-up; their
 * values are not read.
 */
#include "level/cameras/cut_scene_log.h"

#include <nlohmann/json.hpp>

#include "level/game_state_handler.h"
#include "platform/core/class_wide.h"
#include "platform/core/run_summary.h"
#include "platform/core/world.h"

namespace ramblast {

namespace {
[[maybe_unused]] const bool resetShots = rb::ResetValueWithWorld(CutSceneLog::fullScreenShots);
[[maybe_unused]] const bool resetInsets = rb::ResetValueWithWorld(CutSceneLog::insetShots);
[[maybe_unused]] const bool resetZones = rb::ResetValueWithWorld(CutSceneLog::slowMotionZones);

void AddCutSceneFields(rb::World& world, nlohmann::json& j) {
  // In other scenes the key is absent altogether, which differs from three zero counts.
  if (world.activeSceneName() != GameStateHandler::Constants::gamePlayName) return;
  j["cut_scenes"] = {{"full_screen_shots", CutSceneLog::fullScreenShots},
                     {"inset_shots", CutSceneLog::insetShots},
                     {"slow_motion_zones", CutSceneLog::slowMotionZones}};
}
[[maybe_unused]] const bool registered = rb::AddSummaryContributor(AddCutSceneFields);
}  // namespace

}  // namespace ramblast
