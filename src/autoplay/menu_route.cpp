/*
 * Finds its way through the menus by looking for buttons whose first click binding names a known
 * operation, and pressing them. Step is called repeatedly with the current time and makes at most
 * one successful press per call, then waits before looking again. When nothing can be pressed for
 * long enough, it goes back instead. The two times and the chosen-level flag are all that is
 * carried between calls.
 */
#include "autoplay/menu_route.h"

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/daily/daily_reward_calendar.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace ramblast {

namespace {

// The pointer form of any_cast gives null for another type instead of throwing. Fractions are cut
// off, so 3.7 gives 3; an argument that is not one of these number types gives nothing.
std::optional<int> IntArg(const rb::GameEvent::Binding& b) {
  if (!b.hasArg) return std::nullopt;
  if (const int* i = std::any_cast<int>(&b.arg)) return *i;
  if (const float* f = std::any_cast<float>(&b.arg)) return static_cast<int>(*f);
  if (const double* d = std::any_cast<double>(&b.arg)) return static_cast<int>(*d);
  return std::nullopt;
}

const rb::GameEvent::Binding* FirstBinding(const rb::ui::Button& b) {
  const auto& all = b.onClick.bindings();
  return all.empty() ? nullptr : &all.front();
}

bool Usable(const rb::ui::Button& b) { return b.isActiveAndEnabled() && b.IsInteractable(); }

}  // namespace

// -1 marks a time as not set, so Step expects times from 0 up.
void MenuRoute::Reset() {
  nextLook_ = -1;
  idleSince_ = -1;
  levelChosen_ = false;
}

bool MenuRoute::Click(rb::ui::Button& button, const std::string& what) {
  // Through the interface when there is one, so a covered button is not pressed from behind a panel.
  std::string why;
  if (auto* ui = rb::ui::UiSystem::Of(world_)) why = ui->Click(*button.gameObject());
  else if (!button.Click()) why = "it cannot be pressed";
  // A refused press is not logged; the caller goes on to its next choice.
  if (!why.empty()) return false;
  rb::log::Info("autoplay: pressed '{}' ({})", button.gameObject()->Path(), what);
  return true;
}

// Without `arg` any argument matches. With it, a button that has no numeric argument is passed
// over, since an empty optional never equals a filled one. If a click is refused, the search goes
// on to the next matching button.
bool MenuRoute::Press(const std::string& op, std::optional<int> arg) {
  for (rb::ui::Button* b : world_.FindObjectsOfType<rb::ui::Button>()) {
    const auto* first = FirstBinding(*b);
    if (!first || first->op != op || !Usable(*b)) continue;
    if (arg && IntArg(*first) != arg) continue;
    if (Click(*b, op)) return true;
  }
  return false;
}

// Takes two calls: the first selects a level, a later one presses "Play". The flag keeps the same
// level from being selected over and over in between.
bool MenuRoute::ChooseLevel() {
  // The newest open level: the open level button with the highest number.
  std::vector<std::pair<int, rb::ui::Button*>> open;
  for (rb::ui::Button* b : world_.FindObjectsOfType<rb::ui::Button>()) {
    const auto* first = FirstBinding(*b);
    if (!first || first->op != "SelectLevel" || !b->isActiveAndEnabled()) continue;
    if (auto level = IntArg(*first); level && b->IsInteractable()) open.emplace_back(*level, b);
  }
  if (open.empty()) {
    levelChosen_ = false;  // not on the level panel
    return false;
  }
  if (levelChosen_) return Press("Play");
  // With levels 1, 2 and 5 open this picks 5. The flag is set only if the press worked, so a
  // refused one is tried again.
  auto newest = std::max_element(open.begin(), open.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  levelChosen_ = Click(*newest->second, "SelectLevel " + std::to_string(newest->first));
  return levelChosen_;
}

bool MenuRoute::AnswerCalendar() {
  for (rb::daily::DailyRewardCalendar* cal : world_.FindObjectsOfType<rb::daily::DailyRewardCalendar>()) {
    if (!cal->isActiveAndEnabled()) continue;
    if (cal->claimButton && Usable(*cal->claimButton) && Click(*cal->claimButton, "today's reward")) return true;
    // Claimed (or nothing to claim): its own close button, the one whose click closes this calendar.
    for (rb::ui::Button* b : world_.FindObjectsOfType<rb::ui::Button>()) {
      const auto* first = FirstBinding(*b);
      // The target is compared too, because "Close" alone could belong to another calendar or
      // panel.
      if (first && first->op == "Close" && first->target.get() == cal && Usable(*b) && Click(*b, "Close"))
        return true;
    }
  }
  return false;
}

bool MenuRoute::GoBack() {
  for (rb::ui::Button* b : world_.FindObjectsOfType<rb::ui::Button>())
    if (b->shortcut == "Cancel" && Usable(*b) && Click(*b, "back")) return true;
  return false;
}

bool MenuRoute::Step(double now) {
  // The first call after a reset only starts the wait, and presses nothing.
  if (nextLook_ < 0) nextLook_ = now + kLookTime;
  if (now < nextLook_) return false;
  // The order is the priority, and || stops at the first press that works. Pop-ups come before the
  // screens they may cover, and a level is chosen before the environment or mode buttons are
  // tried; the 0 picks the button whose argument is 0.
  const bool pressed =
      AnswerCalendar() || Press("QuitButtonClickedNO") || Press("closeEnoughCoins") || Press("StoreClose") ||
      Press("BackFromPrivacyPolicy") || Press("BackFromSettingsPannel") || ChooseLevel() ||
      Press("SelectEnvironment", 0) || Press("SelectMode", 0) || Press("PlayButtonClick") || Press("NextVehicle");
  if (pressed) {
    nextLook_ = now + kLookTime;
    idleSince_ = -1;
    return true;
  }
  // Idle time counts from the first look that found nothing, and any press clears it. `nextLook_`
  // is not moved on here, so each further call looks again; a failed GoBack is likewise repeated
  // on the next call.
  if (idleSince_ < 0) idleSince_ = now;
  if (now - idleSince_ >= kStuckTime && GoBack()) {
    nextLook_ = now + kLookTime;
    idleSince_ = -1;
    return true;
  }
  return false;
}

}  // namespace ramblast
