#pragma once
// The JSON line a headless run prints on exit. The engine writes scene, frames and sim_seconds; game
// subsystems add their own fields (the level's mode, kills, result, ...).
#include <functional>

#include <nlohmann/json_fwd.hpp>

namespace rb {

class World;

using SummaryContributor = std::function<void(World&, nlohmann::json&)>;
bool AddSummaryContributor(SummaryContributor c);
nlohmann::json BuildRunSummary(World& world);

}  // namespace rb
