#pragma once
// The inside of the game's ad SDK: its own thread (loads run and notifications are raised there), the
// inventory the ads come from, the run's request configuration and consent, the main-thread executor's
// queue, and the presentation of full-screen ads and banners on the frame (AdsSystem).
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_types.h"
#include "platform/ads/creative.h"
#include "platform/ads/inventory.h"
#include "platform/core/object.h"
#include "platform/core/system.h"

namespace rb {
class GameObject;
class World;
}

namespace rb::ads {

class AdSdkSettings;

// What a shown ad reports back from the screen (called on the frame thread).
struct PresentationCallbacks {
  std::function<void()> opened;
  std::function<void()> earned;  // rewarded: the video ran to its end
  std::function<void()> closed;
};

class SdkCore : public std::enable_shared_from_this<SdkCore> {
 public:
  SdkCore(bool offline, std::shared_ptr<net::HttpClient> client);
  ~SdkCore();

  // Runs on the SDK's thread, in order.
  void Post(std::function<void()> task);
  // Posts from threads that must never own the SDK (the network's): a no-op once the SDK is gone.
  class Gate {
   public:
    void Post(std::function<void()> task);
    void PostToMain(std::function<void()> task);

   private:
    friend class SdkCore;
    std::mutex mutex_;
    SdkCore* core_ = nullptr;
  };
  std::shared_ptr<Gate> gate() const { return gate_; }
  // The SDK whose thread is running this code, or nullptr on any other thread.
  static SdkCore* OnSdkThread();
  // The gate of the SDK created last (the current world's), for posts from threads of no SDK; never null.
  static std::shared_ptr<Gate> CurrentGate();
  static void SetCurrentGate(std::shared_ptr<Gate> gate);
  // Runs on the frame thread at the start of the next frame.
  void PostToMain(std::function<void()> task);
  std::vector<std::function<void()>> TakeMainTasks();

  void Initialize(std::string server, std::string houseRoot, std::function<void(InitializationStatus)> done);
  bool initialized() const;
  // A load: the creative or an error, delivered on the SDK's thread.
  void Load(AdFormat format, const std::string& unit, const AdRequest& request,
            std::function<void(CreativeRef, std::string)> done);

  void SetConfiguration(RequestConfiguration c);
  void SetConsent(bool consent);
  std::optional<bool> consent() const;
  RequestConfiguration configuration() const;
  bool offline() const { return offline_; }
  std::shared_ptr<net::HttpClient> client() const { return client_; }

 private:
  void Run();
  const bool offline_;
  std::shared_ptr<net::HttpClient> client_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::function<void()>> mainTasks_;
  bool stopping_ = false;
  bool initialized_ = false;
  std::unique_ptr<Inventory> inventory_;
  RequestConfiguration configuration_;
  std::optional<bool> consent_;
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  std::thread thread_;
};

// The SDK in a world: runs the executor's tasks at the start of each frame and puts ads on the screen.
class AdsSystem : public WorldSystem {
 public:
  AdsSystem(World& world, const RunOptions& options);
  ~AdsSystem() override;
  static AdsSystem& Of(World& world);
  // The SDK of the current world (nullptr without one).
  static std::shared_ptr<SdkCore> CurrentCore();

  std::shared_ptr<SdkCore> core() const { return core_; }
  // Where the ads come from, read when the SDK initialises: this address when set, else the
  // environment's RAMBLAST_AD_SERVER, else the settings file's server, else the house inventory.
  void SetServer(std::string server) {
    serverOverride_ = std::move(server);
    chosen_.reset();
  }
  std::string ChosenServer();
  std::string HouseRoot();

  // Shows a full-screen ad (the frame thread only); false when nothing can be shown.
  bool PresentFullScreen(AdFormat format, CreativeRef creative, PresentationCallbacks callbacks);
  // Puts a banner on the screen, or takes it off (creative null). One per owner.
  void PresentBanner(const void* owner, CreativeRef creative, AdSize size, AdPosition position);
  bool fullScreenShowing() const;

  void BeginFrame() override;
  void Shutdown() override;

 private:
  const AdSdkSettings* Settings();
  GameObject* Instantiate(const std::string& templatePath);

  World& world_;
  std::shared_ptr<SdkCore> core_;
  std::optional<std::string> serverOverride_;
  std::optional<std::string> chosen_;
  std::shared_ptr<AdSdkSettings> settings_;
  bool settingsRead_ = false;
  Ref<GameObject> fullScreen_;
  std::vector<std::pair<const void*, Ref<GameObject>>> banners_;
};

}  // namespace rb::ads
