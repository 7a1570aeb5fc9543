/*
 * Forwards each static call to the key-value store of the current world, looked up anew every
 * time, so no reference is kept here that could outlive a world.
 */
#include "platform/store/player_prefs.h"

#include <stdexcept>

#include "platform/core/world.h"
#include "platform/store/kv_store.h"
#include "platform/store/store_system.h"

namespace rb {

KeyValueStore& PlayerPrefs::Store() {
  // The world is not checked first, so Of must accept null and return null for it; the message
  // below depends on that.
  StoreSystem* s = StoreSystem::Of(World::Current());
  if (!s)
    throw std::logic_error(World::Current() ? "the current world has no key-value store (install its systems)"
                                            : "no world exists, so there is no key-value store");
  return s->store();
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t fallback) { return Store().GetInt(key, fallback); }
// Replaces the type too: after SetInt on a key that held 1.5f, GetFloat returns its fallback.
void PlayerPrefs::SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float fallback) { return Store().GetFloat(key, fallback); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }

}  // namespace rb
