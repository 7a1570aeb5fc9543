#pragma once
// The application's services as game code reaches them:
//
//   rb::Services().Quit();                           // ends the run after this frame
//   rb::Services().OpenUrl(address);                 // http, https or the store's scheme only
//   rb::Services().PackageIdentifier();              // "com.ramblast.game"
//   rb::Services().IsNetworkReachable();             // last answer of a check made off the frame thread
//   rb::Services().UtcNow();                         // replaceable in tests (UtcClock)
//
// A world started by the app has the system (REGISTER_SYSTEM "services"); a bare world, as tests build,
// gets it on first use. With --offline the network is never reachable and never checked.
#include <chrono>
#include <memory>
#include <string>

#include "platform/core/system.h"
#include "platform/services/reachability.h"

namespace rb {

class World;

class AppServices : public WorldSystem {
 public:
  // Where reachability is checked: the store's host, which every online feature of the game needs.
  static constexpr const char* kProbeHost = "play.google.com";
  static constexpr int kProbePort = 443;
  // A fresh answer is asked for when the last check is older than this.
  static constexpr std::chrono::seconds kRecheckAfter{30};

  AppServices(World& world, const RunOptions& options);
  static AppServices& Of(World& world);

  void Quit();
  bool OpenUrl(const std::string& url);
  const std::string& PackageIdentifier() const;
  const std::string& Version() const;
  bool IsNetworkReachable();
  std::chrono::system_clock::time_point UtcNow() const;

  Reachability& reachability() { return *reachability_; }

 private:
  World& world_;
  std::unique_ptr<Reachability> reachability_;
  std::chrono::steady_clock::time_point lastCheck_{};
  bool checked_ = false;
};

// The services of the current world.
AppServices& Services();

}  // namespace rb
