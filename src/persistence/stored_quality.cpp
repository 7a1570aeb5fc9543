// The stored graphics quality ("CurrentQualitySettings": 0 low, 1 medium, anything else high) applies to
// the renderer when the game starts and again whenever the stored value changes, whoever changes it. A
// level set directly (vehicle selection asks for 6) holds until the stored value changes or the settings
// panel applies it again. The stored value is not rewritten here: the settings panel normalises it.
#include "persistence/pref_keys.h"
#include "platform/core/registry.h"  // RB_CONCAT, used by REGISTER_SYSTEM
#include "platform/core/world.h"
#include "platform/render/quality.h"
#include "platform/store/kv_store.h"
#include "platform/store/store_system.h"

namespace ramblast {

namespace {

int QualityLevelFor(int32_t stored) { return stored == 0 || stored == 1 ? stored : 2; }

class StoredQuality : public rb::WorldSystem {
 public:
  StoredQuality(rb::World& world, rb::KeyValueStore& store) : world_(world), store_(store) { Apply(); }

  // Before the frame's behaviours and its drawing: a change stored in one frame is drawn from the next.
  void BeginFrame() override {
    if (Stored() != applied_) Apply();
  }

 private:
  int32_t Stored() const {
    return store_.GetInt(prefkey::CurrentQualitySettings.name, prefkey::CurrentQualitySettings.intDefault);
  }
  void Apply() {
    applied_ = Stored();
    rb::GraphicsQuality::Of(world_).SetLevel(QualityLevelFor(applied_));
  }

  rb::World& world_;
  rb::KeyValueStore& store_;
  int32_t applied_ = 0;
};

}  // namespace

REGISTER_SYSTEM("stored-quality", rb::StoreSystem::kOrder + 2,
                [](rb::World& world, const rb::RunOptions&) -> std::unique_ptr<rb::WorldSystem> {
                  auto* store = rb::StoreSystem::Of(&world);
                  if (!store) return nullptr;
                  return std::make_unique<StoredQuality>(world, store->store());
                })

}  // namespace ramblast
