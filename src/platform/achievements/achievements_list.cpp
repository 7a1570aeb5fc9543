/*
 * Builds one row per registry achievement and keeps the rows in step with the achievements
 * package. OnEnable builds the rows if there are none, fills them, then subscribes to unlocks and
 * claims, each of which runs Refresh over the whole list. Rows and definitions are paired by
 * index, so rows_ must keep the registry's order. A claim button only calls Claim; the new text
 * arrives through the claim event.
 */
#include "platform/achievements/achievements_list.h"

#include <algorithm>

#include "platform/achievements/achievement_row.h"
#include "platform/achievements/achievements.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/daily/tile_parts.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace rb::achievements {

namespace {
// A function-local static is constructed on first use, so SetGridProvider can run during static
// initialisation, whatever the order of the source files.
AchievementsList::GridProvider& Provider() {
  static AchievementsList::GridProvider p;
  return p;
}
}  // namespace

bool AchievementsList::SetGridProvider(GridProvider provider) {
  Provider() = std::move(provider);
  // The constant result lets a static variable's initialiser make the call.
  return true;
}

// Takes the first behaviour that implements AchievementRow, on the row or below it; the
// dynamic_cast is what lets the package work with a row class it does not know.
AchievementRow* RowOf(GameObject& row) {
  for (Behaviour* b : row.GetComponentsInChildren<Behaviour>(true))
    if (auto* r = dynamic_cast<AchievementRow*>(b)) return r;
  return nullptr;
}

void AchievementsList::OnEnable() {
  Build();
  Refresh();
  Achievements& a = Achievements::Instance();
  // A nonzero handle means already subscribed, so enabling again does not add a second listener.
  if (!unlockListener_) unlockListener_ = a.onUnlocked.Subscribe([this](const AchievementDefinition&) { Refresh(); });
  if (!claimListener_) claimListener_ = a.onClaimed.Subscribe([this](int) { Refresh(); });
}

void AchievementsList::OnDisable() { Unsubscribe(); }
void AchievementsList::OnDestroy() { Unsubscribe(); }

// Runs on disable and again on destroy; the handles are zeroed, so the second run does nothing.
// The package is looked up without creating it, as the world may already be gone.
void AchievementsList::Unsubscribe() {
  World* w = World::Current();
  Achievements* a = w ? w->GetSystem<Achievements>() : nullptr;
  if (a && unlockListener_) a->onUnlocked.Unsubscribe(unlockListener_);
  if (a && claimListener_) a->onClaimed.Unsubscribe(claimListener_);
  unlockListener_ = claimListener_ = 0;
}

void AchievementsList::Build() {
  // Rows are built once and reused each time the list is shown. If no row could be made, rows_
  // stays empty and the next enable tries again.
  if (!rows_.empty() || !rowTemplate) return;
  Achievements& package = Achievements::Instance();
  const AchievementsRegistry* registry = package.registry();
  if (!registry) return;
  GameObject* grid = Provider() ? Provider()() : nullptr;
  if (!grid) grid = gameObject();
  const int count = static_cast<int>(registry->achievements.size());
  for (int i = 0; i < count; ++i) {
    const AchievementDefinition& def = registry->achievements[i];
    GameObject* row = world().Instantiate(*rowTemplate, grid);
    row->name = "Achievement " + std::to_string(def.id);
    daily::PlaceInGrid(*row, i, count, columns, rowSize, spacing);
    AchievementRow* view = RowOf(*row);
    if (!view) {
      log::Error("achievements: the row template '{}' has no row behaviour", rowTemplate->path());
      // The row comes from the shared template, so the others would fail the same way: drop this
      // one and stop.
      world().DestroyImmediate(row);
      return;
    }
    // The row decides on its claim button when it becomes active: let it do so with its identifier set.
    const bool active = row->activeSelf();
    // A template that is inactive to begin with stays so: only a row that was active is switched
    // back on below.
    if (active) row->SetActive(false);
    view->SetAchievementID(def.id);
    view->SetAnimationState(true);
    if (ui::Button* claim = view->ClaimButton()) {
      // The listener outlives this loop and may outlive the registry, so it captures a copy of the
      // identifier and not the definition.
      const int id = def.id;
      claim->onClick.AddListener([id] { Achievements::Instance().Claim(id); });
    }
    if (active) row->SetActive(true);
    rows_.emplace_back(row);
  }
}

void AchievementsList::Refresh() {
  Achievements& package = Achievements::Instance();
  const AchievementsRegistry* registry = package.registry();
  if (!registry) return;
  // Bounded by both sizes, because SetRegistry may have put a shorter registry in place since the
  // rows were built.
  for (size_t i = 0; i < rows_.size() && i < registry->achievements.size(); ++i) {
    GameObject* row = rows_[i].get();
    AchievementRow* view = row ? RowOf(*row) : nullptr;
    if (!view) continue;
    const AchievementDefinition& def = registry->achievements[i];
    const bool unlocked = package.IsUnlocked(def.id);
    // Stored progress can pass the target, so it is capped for display: 52 of 50 counts as 50.
    const int progress = std::min(package.Progress(def.id), def.targetProgress);
    if (auto* t = view->HeaderLabel()) t->SetText(def.header);
    // Claimed is tested first because a claimed achievement is also unlocked. With neither, 12 of
    // 50 reads "12 / 50".
    if (auto* t = view->StateLabel())
      t->SetText(package.IsClaimed(def.id) ? claimedText
                 : unlocked               ? unlockedText
                                          : std::to_string(progress) + " / " + std::to_string(def.targetProgress));
    if (auto* t = view->RewardLabel()) t->SetText(def.rewardValue > 0 ? rewardPrefix + std::to_string(def.rewardValue) : "");
    if (auto* icon = view->IconImage()) {
      const ui::SpriteRef& sprite = unlocked ? def.unlockedIcon : def.lockedIcon;
      // Without a sprite for this state the icon keeps the one it has and only its tint changes.
      if (sprite) icon->SetSprite(sprite);
      icon->SetColor(unlocked ? def.unlockedColor : def.lockedColor);
    }
    if (auto* bar = view->ProgressBar()) {
      bar->minValue = 0;
      bar->maxValue = static_cast<float>(def.targetProgress);
      // An unlocked achievement fills the bar whatever its count, as the unlock is stored apart
      // from the progress. The range is set first so that the value falls within it.
      bar->SetValueWithoutNotify(unlocked ? bar->maxValue : static_cast<float>(progress));
    }
  }
}

}  // namespace rb::achievements

using rb::achievements::AchievementsList;
// Only layout and text come from content; the rows and listener handles are run-time state and are
// not registered.
REGISTER_BEHAVIOUR(AchievementsList,
    Field("rowTemplate", &AchievementsList::rowTemplate),
    Field("columns", &AchievementsList::columns),
    Field("rowSize", &AchievementsList::rowSize),
    Field("spacing", &AchievementsList::spacing),
    Field("unlockedText", &AchievementsList::unlockedText),
    Field("claimedText", &AchievementsList::claimedText),
    Field("rewardPrefix", &AchievementsList::rewardPrefix),
    Op("Open", &AchievementsList::Open),
    Op("Close", &AchievementsList::Close))
