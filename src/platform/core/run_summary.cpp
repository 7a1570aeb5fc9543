/*
 * Builds the run's JSON summary from the world's clock and scene, then lets each registered
 * contributor add to it.
 */
#include "platform/core/run_summary.h"

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/world.h"

namespace rb {

namespace {
std::vector<SummaryContributor>& Contributors() {
  static std::vector<SummaryContributor> c;
  return c;
}
}  // namespace

bool AddSummaryContributor(SummaryContributor c) {
  Contributors().push_back(std::move(c));
  return true;
}

nlohmann::json BuildRunSummary(World& world) {
  nlohmann::json j;
  j["scene"] = world.activeSceneName();
  j["frames"] = world.time().frameCount();
  j["sim_seconds"] = std::round(world.time().time() * 1e6) / 1e6;  // no float noise in the line
  // Contributors run last, in registration order, so one that reuses a key overwrites the earlier
  // value.
  for (auto& c : Contributors()) c(world, j);
  return j;
}

}  // namespace rb
