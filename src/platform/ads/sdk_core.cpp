/*
 * Runs the ad SDK on a thread of its own and connects it to the frame. Work enters through a task
 * queue that Run empties in order; work for the game goes into a second queue, which AdsSystem
 * empties in BeginFrame. One mutex guards both queues, the inventory, the configuration and the
 * consent. Threads that may outlive the SDK post through its gate, which the destructor closes
 * first. AdsSystem also picks the ad source and creates the screen objects for full-screen ads and
 * banners.
 */
#include "platform/ads/sdk_core.h"

#include <cstdlib>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_sdk_settings.h"
#include "platform/core/content_error.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/net/net_system.h"

namespace rb::ads {

// ---------------------------------------------------------------- the SDK's thread

namespace {
// Set by Run on the SDK's own thread; other threads read null.
thread_local SdkCore* t_sdk = nullptr;
std::mutex g_gateMutex;
// The slot starts with a gate that has no core, so a post made before any SDK exists does nothing.
// Callers must hold g_gateMutex while they use the reference.
std::shared_ptr<SdkCore::Gate>& CurrentGateSlot() {
  static std::shared_ptr<SdkCore::Gate> gate = std::make_shared<SdkCore::Gate>();
  return gate;
}
}  // namespace

SdkCore* SdkCore::OnSdkThread() { return t_sdk; }

std::shared_ptr<SdkCore::Gate> SdkCore::CurrentGate() {
  std::lock_guard lock(g_gateMutex);
  return CurrentGateSlot();
}

void SdkCore::SetCurrentGate(std::shared_ptr<Gate> gate) {
  std::lock_guard lock(g_gateMutex);
  // A null gate is replaced by an empty one, which keeps CurrentGate from ever returning null.
  CurrentGateSlot() = gate ? std::move(gate) : std::make_shared<Gate>();
}

// The class declares thread_ last, so the mutex, the queues and the gate that Run and its tasks
// use are built before the thread starts. Moving that member up would break this.
SdkCore::SdkCore(bool offline, std::shared_ptr<net::HttpClient> client)
    : offline_(offline), client_(std::move(client)), thread_([this] { Run(); }) {
  gate_->core_ = this;
}

// The gate closes first: taking its mutex waits for a post in progress, and later posts find no
// core. Then the thread is told to stop and joined, which waits for the task it is running. The
// last owner must let go on a different thread, since a thread cannot join itself.
SdkCore::~SdkCore() {
  {
    std::lock_guard lock(gate_->mutex_);
    gate_->core_ = nullptr;
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SdkCore::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void SdkCore::Gate::Post(std::function<void()> task) {
  // The gate's mutex stays held during the core's Post, so the core cannot finish its destruction
  // in between. The lock order is the gate's mutex, then the core's.
  std::lock_guard lock(mutex_);
  if (core_) core_->Post(std::move(task));
}

void SdkCore::Gate::PostToMain(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (core_) core_->PostToMain(std::move(task));
}

void SdkCore::PostToMain(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (!stopping_) mainTasks_.push_back(std::move(task));
}

std::vector<std::function<void()>> SdkCore::TakeMainTasks() {
  std::lock_guard lock(mutex_);
  // Takes the whole list at once. A task that posts another while it runs adds to the new list,
  // which waits for the next frame.
  return std::exchange(mainTasks_, {});
}

void SdkCore::Run() {
  t_sdk = this;
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // Stopping wins over waiting tasks: those still queued are dropped unrun.
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs without the lock, so a task may itself call Post or read the configuration.
    task();
  }
}

void SdkCore::Initialize(std::string server, std::string houseRoot, std::function<void(InitializationStatus)> done) {
  Post([this, server = std::move(server), houseRoot = std::move(houseRoot), done = std::move(done)] {
    std::unique_ptr<Inventory> inventory;
    if (!server.empty()) inventory = std::make_unique<ServerInventory>(server, client_);
    else inventory = std::make_unique<HouseInventory>(houseRoot);
    InitializationStatus status{true, inventory->Source()};
    {
      std::lock_guard lock(mutex_);
      // The first inventory stays for the SDK's life, because Load uses a plain pointer to it
      // outside the lock. A second Initialize discards the one it made and reports the source of
      // the one kept.
      if (!inventory_) inventory_ = std::move(inventory);
      initialized_ = true;
      status.source = inventory_->Source();
    }
    if (done) done(status);
  });
}

bool SdkCore::initialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

// Checks run on the SDK's thread, in queue order, so a Load posted after Initialize finds the
// inventory ready. Failures go through the same delivery as creatives, and `done` is called from a
// later task, never from inside Load.
void SdkCore::Load(AdFormat format, const std::string& unit, const AdRequest& request,
                   std::function<void(CreativeRef, std::string)> done) {
  Post([this, format, unit, request, done = std::move(done)] {
    // Whatever thread the inventory answers on, the notification is raised on the SDK's own.
    auto deliver = [gate = gate_, done](CreativeRef c, std::string error) {
      gate->Post([done, c, error] { done(c, error); });
    };
    if (offline_) return deliver(nullptr, "No network connection");
    Inventory* inventory;
    RequestContext context;
    {
      std::lock_guard lock(mutex_);
      inventory = inventory_.get();
      // Copied under the lock, so a change made during the fetch affects later loads only.
      context.configuration = configuration_;
      context.consent = consent_;
    }
    if (!inventory) return deliver(nullptr, "The ad SDK is not initialized");
    inventory->Fetch(format, unit, request, context, deliver);
  });
}

void SdkCore::SetConfiguration(RequestConfiguration c) {
  std::lock_guard lock(mutex_);
  configuration_ = std::move(c);
}
RequestConfiguration SdkCore::configuration() const {
  std::lock_guard lock(mutex_);
  return configuration_;
}
void SdkCore::SetConsent(bool consent) {
  std::lock_guard lock(mutex_);
  consent_ = consent;
}
std::optional<bool> SdkCore::consent() const {
  std::lock_guard lock(mutex_);
  return consent_;
}

// ---------------------------------------------------------------- the SDK in a world

AdsSystem::AdsSystem(World& world, const RunOptions& options)
    : world_(world) {
  // The SDK keeps a client of its own: its thread may still be fetching while the world's systems shut down.
  core_ = std::make_shared<SdkCore>(options.offline, std::make_shared<net::HttpClient>(options.offline));
  SdkCore::SetCurrentGate(core_->gate());
}

AdsSystem::~AdsSystem() { Shutdown(); }

AdsSystem& AdsSystem::Of(World& world) {
  if (auto* s = world.GetSystem<AdsSystem>()) return *s;
  return *static_cast<AdsSystem*>(world.AddSystem(std::make_unique<AdsSystem>(world, world.options()), 6));
}

std::shared_ptr<SdkCore> AdsSystem::CurrentCore() {
  World* w = World::Current();
  return w ? Of(*w).core() : nullptr;
}

const AdSdkSettings* AdsSystem::Settings() {
  if (!settingsRead_) {
    // Set before the attempt, so a file that cannot be read is tried and logged once. Default
    // settings then stand in, and the result is never null.
    settingsRead_ = true;
    if (world_.content().Exists("assets/AdSdkSettings.json")) {
      try {
        settings_ = world_.content().LoadAsset<AdSdkSettings>("AdSdkSettings");
      } catch (const ContentError& e) {
        log::Error("The ad SDK's settings cannot be read: {}", e.what());
      }
    }
    if (!settings_) settings_ = std::make_shared<AdSdkSettings>();
  }
  return settings_.get();
}

std::string AdsSystem::ChosenServer() {
  // The choice is remembered until SetServer clears it. An override counts even when it is empty,
  // and so can force the house ads over the environment and the settings.
  if (chosen_) return *chosen_;
  std::string server;
  if (serverOverride_) server = *serverOverride_;
  else if (const char* env = std::getenv("RAMBLAST_AD_SERVER"); env && *env) server = env;
  else server = Settings()->server;
  while (!server.empty() && server.back() == '/') server.pop_back();
  if (!server.empty() && !net::IsFetchableUrl(server + "/")) {
    log::Error("The ad server '{}' is not an http or https address: the house ads serve instead", server);
    server.clear();
  }
  // An empty result makes Initialize use the house inventory.
  chosen_ = server;
  return server;
}

std::string AdsSystem::HouseRoot() { return world_.content().FullPath(Settings()->houseInventory); }

GameObject* AdsSystem::Instantiate(const std::string& templatePath) {
  try {
    auto tmpl = world_.content().LoadTemplate(templatePath);
    GameObject* object = world_.Instantiate(*tmpl);
    world_.DontDestroyOnLoad(object);
    return object;
  } catch (const ContentError& e) {
    log::Error("The ad cannot be shown: {}", e.what());
    return nullptr;
  }
}

bool AdsSystem::fullScreenShowing() const { return fullScreen_.get() != nullptr && !fullScreen_->destroyed(); }

bool AdsSystem::PresentFullScreen(AdFormat format, CreativeRef creative, PresentationCallbacks callbacks) {
  if (fullScreenShowing() || !creative) return false;
  const auto* s = Settings();
  GameObject* object = Instantiate(format == AdFormat::Rewarded ? s->rewardedTemplate : s->interstitialTemplate);
  AdOverlay* overlay = object ? object->GetComponent<AdOverlay>() : nullptr;
  if (!overlay) {
    if (object) {
      log::Error("The ad's screen has no AdOverlay at its root");
      world_.DestroyImmediate(object);
    }
    return false;
  }
  // Recorded before Configure, so code that Configure calls already sees the screen as taken.
  fullScreen_ = object;
  overlay->Configure(format, std::move(creative), std::move(callbacks));
  return true;
}

// The owner serves only as a key to compare and is never dereferenced. Its old banner goes first,
// also when the new one then cannot be created.
void AdsSystem::PresentBanner(const void* owner, CreativeRef creative, AdSize size, AdPosition position) {
  for (auto it = banners_.begin(); it != banners_.end();) {
    if (it->first == owner) {
      if (GameObject* o = it->second.get()) world_.DestroyImmediate(o);
      it = banners_.erase(it);
    } else {
      ++it;
    }
  }
  if (!creative) return;
  GameObject* object = Instantiate(Settings()->bannerTemplate);
  AdBanner* banner = object ? object->GetComponent<AdBanner>() : nullptr;
  if (!banner) {
    if (object) world_.DestroyImmediate(object);
    return;
  }
  banner->Configure(std::move(creative), size, position);
  banners_.emplace_back(owner, object);
}

void AdsSystem::BeginFrame() {
  if (!core_) return;
  // A task that throws is logged and the rest of the list still runs.
  for (auto& task : core_->TakeMainTasks()) {
    try {
      task();
    } catch (const std::exception& e) {
      log::Error("A task the ad SDK ran on the frame failed: {}", e.what());
    }
  }
}

void AdsSystem::Shutdown() {
  // The destructor calls this again after an explicit shutdown; the second call finds no core and
  // returns.
  if (!core_) return;
  core_.reset();  // stops the SDK's thread; notifications still on their way are dropped
}

}  // namespace rb::ads

REGISTER_SYSTEM("ads", 6, [](rb::World& w, const rb::RunOptions& o) { return std::make_unique<rb::ads::AdsSystem>(w, o); })

REGISTER_BEHAVIOUR_AS(rb::ads::AdSdkSettings, "AdSdkSettings", Field("server", &rb::ads::AdSdkSettings::server),
               Field("houseInventory", &rb::ads::AdSdkSettings::houseInventory),
               Field("interstitialTemplate", &rb::ads::AdSdkSettings::interstitialTemplate),
               Field("rewardedTemplate", &rb::ads::AdSdkSettings::rewardedTemplate),
               Field("bannerTemplate", &rb::ads::AdSdkSettings::bannerTemplate))
