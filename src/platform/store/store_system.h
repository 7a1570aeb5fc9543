#pragma once
// The store as a part of the frame: the world's key-value store, committed at the end of every frame
// that changed something, and at once when the app goes to the background or the world shuts down.
//
// Installed from the run options (REGISTER_SYSTEM "store"): the store lives in RunOptions::dataDir; with no
// data directory it is kept in memory only (tests). A data directory that cannot be written stops the
// world from starting (the factory throws StoreError), so the game never runs without saving progress.
//
// While the store cannot save (a full disk), store().cannotSave() says so for the player's notice. When
// the world ends, the store's last commit and its outcome go to the exit report, which outlives the world,
// so that the app can say on exit that changes were lost.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/core/system.h"
#include "platform/store/kv_store.h"

namespace rb {

class World;

// How the store of a world ended: read it after the world is destroyed.
struct StoreExitReport {
  std::string path;           // the store file (empty for a store kept in memory)
  std::size_t lostChanges = 0;  // changes that could not be saved
  std::string reason;         // why, in words for the player ("the disk is full")
};

class StoreSystem : public WorldSystem {
 public:
  // Late in the frame's system order: the commit comes after every other system's end of frame, and the
  // last commit after every other system has shut down.
  static constexpr int kOrder = 1000;

  StoreSystem(World& world, std::unique_ptr<KeyValueStore> store);
  ~StoreSystem() override;

  // Adds a store kept in `dataDir` (in memory when empty) to `world`; throws StoreError as Open does.
  static StoreSystem* Install(World& world, const std::string& dataDir);
  // The store system of `world`, or null.
  static StoreSystem* Of(const World* world);

  KeyValueStore& store() { return *store_; }
  // Filled in when this system is destroyed with its world.
  std::shared_ptr<const StoreExitReport> exitReport() const { return exitReport_; }

  void EndFrame() override;
  void ApplicationPaused(bool paused) override;
  void Shutdown() override;

 private:
  const World* world_;
  std::unique_ptr<KeyValueStore> store_;
  std::shared_ptr<StoreExitReport> exitReport_ = std::make_shared<StoreExitReport>();
};

}  // namespace rb
