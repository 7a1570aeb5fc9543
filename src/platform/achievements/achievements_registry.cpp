/*
 * Loads the achievements asset, checks its entries and looks them up by identifier or header.
 * OnLoaded throws at the first entry that breaks a rule, so the lookups can count on unique keys
 * and return the first match. Load keeps "no registry" (null) apart from "broken registry"
 * (ContentError).
 */
#include "platform/achievements/achievements_registry.h"

#include <set>

#include "platform/core/content_error.h"
#include "platform/core/content_library.h"
#include "platform/core/registry.h"

namespace rb::achievements {

void AchievementsRegistry::OnLoaded() {
  std::set<int> ids;
  std::set<std::string> headers;
  for (size_t i = 0; i < achievements.size(); ++i) {
    const AchievementDefinition& a = achievements[i];
    // Gives a prefix such as "achievements[2] ('First Blood'): " after the path; an entry without
    // a header is named by its identifier.
    const std::string where = contentPath() + ": achievements[" + std::to_string(i) + "] (" +
                              (a.header.empty() ? "id " + std::to_string(a.id) : "'" + a.header + "'") + "): ";
    if (a.header.empty()) throw ContentError(where + "needs a header");
    // insert reports false in second when the value is already in the set, so the later of two
    // duplicates is the one named.
    if (!ids.insert(a.id).second) throw ContentError(where + "the id " + std::to_string(a.id) + " is taken");
    if (!headers.insert(a.header).second) throw ContentError(where + "the header is taken");
    if (a.targetProgress < 1) throw ContentError(where + "targetProgress must be 1 or more");
    if (a.rewardValue < 0) throw ContentError(where + "rewardValue must not be negative");
  }
}

// The pointer leads into the achievements vector: it holds only while the registry lives and the
// vector is unchanged.
const AchievementDefinition* AchievementsRegistry::Find(int id) const {
  for (const auto& a : achievements)
    if (a.id == id) return &a;
  return nullptr;
}

const AchievementDefinition* AchievementsRegistry::FindByHeader(const std::string& header) const {
  for (const auto& a : achievements)
    if (a.header == header) return &a;
  return nullptr;
}

std::shared_ptr<AchievementsRegistry> AchievementsRegistry::Load(ContentLibrary& content) {
  const std::string path = std::string("assets/") + kName + ".json";
  // Checked first because having no achievements is allowed, while a file that exists must load as
  // this type.
  if (!content.Exists(path)) return nullptr;
  auto registry = content.LoadAsset<AchievementsRegistry>(kName);
  if (!registry) throw ContentError(content.FullPath(path) + ": the asset is not an AchievementsRegistry");
  return registry;
}

}  // namespace rb::achievements

using rb::achievements::AchievementsRegistry;
REGISTER_ASSET(AchievementsRegistry,
    Field("rewardKey", &AchievementsRegistry::rewardKey),
    Field("achievements", &AchievementsRegistry::achievements))
