#pragma once
// The bot's way through the front end, pressing the real buttons as a player does, one press at a time
// after a short look at each panel: the daily-reward calendar when it is up (today's reward claimed, then
// the calendar closed); the main menu's play; in the showroom the shown vehicle when it is
// owned, else the next one (vehicle 0 is always owned); arcade; the first environment; the newest open
// level; play. Panels on the way that wait for an answer (quit, not enough coins, store, settings,
// privacy) are closed; any other panel in front is left by its back or close button.
//
// Buttons are found by the operation their click runs first, so the bot needs no menu code of its own.
#include <any>
#include <optional>
#include <string>

namespace rb {
class World;
namespace ui {
class Button;
}
}  // namespace rb

namespace ramblast {

class MenuRoute {
 public:
  static constexpr double kLookTime = 0.75;  // real seconds a panel is looked at before a press
  static constexpr double kStuckTime = 3;     // with nothing to press for this long, go back one panel

  explicit MenuRoute(rb::World& world) : world_(world) {}

  // One look at the menu at real time `now`; presses at most one button. Returns whether it pressed.
  bool Step(double now);
  void Reset();

 private:
  // Presses the shown, unlocked button whose click runs `op` first (with `arg`, when given).
  bool Press(const std::string& op, std::optional<int> arg = std::nullopt);
  bool Click(rb::ui::Button& button, const std::string& what);
  bool ChooseLevel();
  bool AnswerCalendar();
  bool GoBack();

  rb::World& world_;
  double nextLook_ = -1;
  double idleSince_ = -1;
  bool levelChosen_ = false;
};

}  // namespace ramblast
