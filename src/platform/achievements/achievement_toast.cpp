/*
 * Shows achievement unlocks one at a time. Each unlock goes into a queue; the listener shows it at
 * once if the panel is inactive, otherwise Update takes it when the current toast has had its
 * time. The panel's active state is the only record that a toast is up.
 */
#include "platform/achievements/achievement_toast.h"

#include "platform/achievements/achievements.h"
#include "platform/achievements/shown_event.h"
#include "platform/audio/audio_system.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace rb::achievements {

void AchievementToast::OnEnable() {
  if (panel) panel->SetActive(false);
  if (listener_) return;
  listener_ = Achievements::Instance().onUnlocked.Subscribe([this](const AchievementDefinition& a) {
    waiting_.push_back(a);
    if (!showing()) {
      // Show reads the queue's front by reference, so the entry is popped only after it returns.
      Show(waiting_.front());
      waiting_.pop_front();
    }
  });
}

void AchievementToast::OnDisable() {
  // GetSystem only looks the package up, whereas Instance would create it or throw while the world
  // is being torn down.
  if (auto* a = world().GetSystem<Achievements>(); a && listener_) a->onUnlocked.Unsubscribe(listener_);
  listener_ = 0;
  waiting_.clear();
}

void AchievementToast::Show(const AchievementDefinition& a) {
  if (headerText) headerText->SetText(a.header);
  if (descriptionText) descriptionText->SetText(a.description);
  if (icon) {
    if (a.unlockedIcon) icon->SetSprite(a.unlockedIcon);
    icon->SetColor(a.unlockedColor);
  }
  if (panel) panel->SetActive(true);
  if (!sound.empty()) Audio().PlaySfx(sound);
  shownAt_ = time().realtimeSinceStartup();
}

void AchievementToast::Update() {
  // Past this line the panel exists, since showing() is false without one.
  if (!showing() || time().realtimeSinceStartup() - shownAt_ < showSeconds) return;
  panel->SetActive(false);
  if (!waiting_.empty()) {
    Show(waiting_.front());
    waiting_.pop_front();
  }
}

}  // namespace rb::achievements

using rb::achievements::AchievementToast;
REGISTER_BEHAVIOUR(AchievementToast,
    Field("panel", &AchievementToast::panel),
    Field("headerText", &AchievementToast::headerText),
    Field("descriptionText", &AchievementToast::descriptionText),
    Field("icon", &AchievementToast::icon),
    Field("showSeconds", &AchievementToast::showSeconds),
    Field("sound", &AchievementToast::sound))

using rb::achievements::ShownEvent;
// ShownEvent is defined wholly in its header, so it is registered here.
REGISTER_BEHAVIOUR(ShownEvent, Field("onShown", &ShownEvent::onShown))
