#pragma once
// The game's way to the key-value store: static calls on the store of the current world.
//
//   int coins = rb::PlayerPrefs::GetInt("Coins", 0);
//   rb::PlayerPrefs::SetInt("Coins", coins + 100);   // visible at once, on disk at the end of the frame
//
// Reads and writes are cheap (memory only); the store system writes the changed keys to disk. Calling
// these with no store in the current world is a programming error (std::logic_error): install the
// registered systems, or StoreSystem::Install(world, dir) in a test.
#include <cstdint>
#include <string_view>

namespace rb {

class KeyValueStore;

class PlayerPrefs {
 public:
  static int32_t GetInt(std::string_view key, int32_t fallback = 0);
  static void SetInt(std::string_view key, int32_t value);
  static float GetFloat(std::string_view key, float fallback = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);

  // The store of the current world.
  static KeyValueStore& Store();
};

}  // namespace rb
