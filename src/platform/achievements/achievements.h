#pragma once
// The achievements package at run time: progress by achievement, by header and by identifier, kept in the
// store, and the unlock rule: an achievement unlocks once, the first time its progress reaches its target.
// Observers hear of each unlock (the toast, the list). A claim pays the achievement's reward once.
//
//   rb::achievements::Achievements::Instance().AddProgress("First Blood", 1);
//
// Stored, as integers by the achievement's identifier: "AchievementProgress" + id (the package's own),
// "isUnlocked" + id and "isAchievementClaimed" + id (1 or 0; the game's rows read and write these too).
// Progress is never lowered: a count below 1 adds nothing.
#include <memory>
#include <string>

#include "platform/achievements/achievements_registry.h"
#include "platform/core/event.h"
#include "platform/core/system.h"

namespace rb::achievements {

namespace key {
inline constexpr const char* kProgress = "AchievementProgress";
inline constexpr const char* kUnlocked = "isUnlocked";
inline constexpr const char* kClaimed = "isAchievementClaimed";
}  // namespace key

class Achievements : public WorldSystem {
 public:
  explicit Achievements(World& world) : world_(world) {}
  // The package of the current world (a bare world, as tests build, gets it on first use).
  static Achievements& Instance();
  static Achievements& Of(World& world);

  // The registry in use: the content's "Achievements" asset, read when first needed, or the one set here.
  const AchievementsRegistry* registry();
  void SetRegistry(std::shared_ptr<const AchievementsRegistry> registry);

  void AddProgress(const AchievementDefinition& achievement, int count);
  void AddProgress(const std::string& header, int count);
  void AddProgress(int id, int count);

  int Progress(int id) const;
  bool IsUnlocked(int id) const;
  bool IsClaimed(int id) const;
  // Pays the reward of an unlocked achievement not yet claimed into the registry's reward key and marks
  // it claimed, in one go; false (and nothing paid) otherwise.
  bool Claim(int id);

  Event<const AchievementDefinition&> onUnlocked;
  Event<int> onClaimed;

 private:
  void Add(const AchievementDefinition& a, int count);

  World& world_;
  std::shared_ptr<const AchievementsRegistry> registry_;
  bool looked_ = false;
};

}  // namespace rb::achievements
