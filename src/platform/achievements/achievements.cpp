/*
 * Counts progress, unlocks and claims, with PlayerPrefs as the only place they are kept. The
 * AddProgress overloads resolve their argument to a definition and meet in Add, which stores the
 * sum and raises onUnlocked when the target is first reached. Claim needs that stored unlock, then
 * marks, pays and raises onClaimed. Both events fire after the writes, so a listener reads the new
 * state.
 */
#include "platform/achievements/achievements.h"

#include <algorithm>
#include <limits>

#include "platform/core/content_error.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"  // RB_CONCAT for REGISTER_SYSTEM
#include "platform/core/world.h"
#include "platform/store/player_prefs.h"

namespace rb::achievements {

namespace {
// Joins base and identifier with no separator: "isUnlocked" and 7 give "isUnlocked7".
std::string Key(const char* base, int id) { return base + std::to_string(id); }

// Callers add in 64 bits and clamp here, so 2147483647 + 1 stays 2147483647 instead of wrapping to
// a negative number.
int32_t Saturated(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

Achievements& Achievements::Of(World& world) {
  if (auto* a = world.GetSystem<Achievements>()) return *a;
  return *static_cast<Achievements*>(world.AddSystem(std::make_unique<Achievements>(world)));
}

Achievements& Achievements::Instance() {
  World* w = World::Current();
  if (!w) throw std::logic_error("achievements: no world");
  return Of(*w);
}

const AchievementsRegistry* Achievements::registry() {
  if (!registry_ && !looked_) {
    // Set before the load, so a missing or broken registry is looked for and logged once, not on
    // every call.
    looked_ = true;
    try {
      registry_ = AchievementsRegistry::Load(world_.content());
    } catch (const ContentError& e) {
      log::Error("achievements: {}", e.what());
    }
  }
  return registry_.get();
}

void Achievements::SetRegistry(std::shared_ptr<const AchievementsRegistry> registry) {
  registry_ = std::move(registry);
  // Counts as looked up even when null is passed, so the content's asset is not loaded over the
  // choice made here.
  looked_ = true;
}

void Achievements::AddProgress(const AchievementDefinition& achievement, int count) {
  const AchievementsRegistry* r = registry();
  const AchievementDefinition* known = r ? r->Find(achievement.id) : nullptr;
  // The registry's entry with the same identifier wins over the caller's copy; an achievement the
  // registry lacks still counts, against the target it carries.
  Add(known ? *known : achievement, count);
}

void Achievements::AddProgress(const std::string& header, int count) {
  const AchievementsRegistry* r = registry();
  if (const AchievementDefinition* a = r ? r->FindByHeader(header) : nullptr) Add(*a, count);
  else log::Warn("achievements: no achievement with the header '{}'", header);
}

void Achievements::AddProgress(int id, int count) {
  const AchievementsRegistry* r = registry();
  if (const AchievementDefinition* a = r ? r->Find(id) : nullptr) Add(*a, count);
  else log::Warn("achievements: no achievement with the id {}", id);
}

void Achievements::Add(const AchievementDefinition& a, int count) {
  if (count < 1) return;
  // The stored sum is not capped at the target: 49 + 3 against a target of 50 stores 52 and
  // unlocks.
  const int32_t progress = Saturated(static_cast<int64_t>(Progress(a.id)) + count);
  PlayerPrefs::SetInt(Key(key::kProgress, a.id), progress);
  if (progress >= a.targetProgress && !IsUnlocked(a.id)) {
    // Written before the event, so a listener that adds progress again cannot unlock it twice.
    PlayerPrefs::SetInt(Key(key::kUnlocked, a.id), 1);
    onUnlocked.Invoke(a);
  }
}

int Achievements::Progress(int id) const { return PlayerPrefs::GetInt(Key(key::kProgress, id), 0); }
bool Achievements::IsUnlocked(int id) const { return PlayerPrefs::GetInt(Key(key::kUnlocked, id), 0) != 0; }
bool Achievements::IsClaimed(int id) const { return PlayerPrefs::GetInt(Key(key::kClaimed, id), 0) != 0; }

bool Achievements::Claim(int id) {
  if (!IsUnlocked(id) || IsClaimed(id)) return false;
  // The claim mark and the payment are written in the same frame, so the store keeps both or neither.
  PlayerPrefs::SetInt(Key(key::kClaimed, id), 1);
  const AchievementsRegistry* r = registry();
  const AchievementDefinition* a = r ? r->Find(id) : nullptr;
  // A claim without a reward or a reward key pays nothing but is still marked and announced.
  if (a && a->rewardValue > 0 && !r->rewardKey.empty())
    PlayerPrefs::SetInt(r->rewardKey,
                        Saturated(static_cast<int64_t>(PlayerPrefs::GetInt(r->rewardKey, 0)) + a->rewardValue));
  onClaimed.Invoke(id);
  return true;
}

}  // namespace rb::achievements

REGISTER_SYSTEM("achievements", 410, [](rb::World& w, const rb::RunOptions&) {
  return std::make_unique<rb::achievements::Achievements>(w);
})
