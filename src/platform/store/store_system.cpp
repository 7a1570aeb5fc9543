#include "platform/store/store_system.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/registry.h"  // RB_CONCAT for REGISTER_SYSTEM
#include "platform/core/world.h"

namespace rb {

namespace {
// Which world each store system serves, so that the static facade finds its store without a search
// through the world's systems on every read.
struct Binding {
  const World* world;
  StoreSystem* system;
};
std::vector<Binding>& Bindings() {
  static std::vector<Binding> b;
  return b;
}

std::unique_ptr<KeyValueStore> OpenFor(const std::string& dataDir) {
  return dataDir.empty() ? KeyValueStore::InMemory() : KeyValueStore::Open(dataDir);
}
}  // namespace

StoreSystem::StoreSystem(World& world, std::unique_ptr<KeyValueStore> store)
    : world_(&world), store_(std::move(store)) {
  auto& b = Bindings();
  b.insert(b.begin(), Binding{world_, this});  // the newest store of a world is the one it uses
}

StoreSystem::~StoreSystem() {
  auto& b = Bindings();
  b.erase(std::remove_if(b.begin(), b.end(), [this](const Binding& x) { return x.system == this; }), b.end());
  // The last commit, with what behaviours wrote while the world was being torn down.
  exitReport_->path = store_->path();
  exitReport_->lostChanges = store_->Close();
  exitReport_->reason = store_->cannotSaveReason();
}

StoreSystem* StoreSystem::Install(World& world, const std::string& dataDir) {
  return static_cast<StoreSystem*>(world.AddSystem(std::make_unique<StoreSystem>(world, OpenFor(dataDir)), kOrder));
}

StoreSystem* StoreSystem::Of(const World* world) {
  for (const Binding& b : Bindings())
    if (b.world == world) return b.system;
  return nullptr;
}

void StoreSystem::EndFrame() { store_->Commit(Durability::Normal); }

void StoreSystem::ApplicationPaused(bool paused) {
  if (paused) store_->Commit(Durability::Full);
}

void StoreSystem::Shutdown() { store_->Commit(Durability::Full); }

}  // namespace rb

REGISTER_SYSTEM("store", ::rb::StoreSystem::kOrder,
                [](::rb::World& world, const ::rb::RunOptions& options) -> std::unique_ptr<::rb::WorldSystem> {
                  return std::make_unique<::rb::StoreSystem>(world, ::rb::OpenFor(options.dataDir));
                })
