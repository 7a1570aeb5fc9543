#pragma once
// One local notification: what it says, when it fires, which earlier one it replaces (its identifier) and
// the channel it belongs to. The icons are names the desktop or phone resolves (an installed icon's name).
#include <chrono>
#include <string>

namespace rb::notify {

struct LocalNotification {
  std::string title;
  std::string body;
  std::chrono::system_clock::time_point fireTime;  // UTC
  int identifier = 0;
  std::string channel;
  std::string smallIcon;
  std::string largeIcon;
};

}  // namespace rb::notify
