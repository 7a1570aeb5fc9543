#pragma once
// Every key the game's own code keeps in the store, with its type and the default that readers get until
// it is first written. The key names are the stored format: used letter for letter, case included.
// An indexed key is its base directly followed by the decimal index: "UnlockLevelWRTEnv" + 2 is
// "UnlockLevelWRTEnv2", "VehiclePurchaseIndex" + 11 is "VehiclePurchaseIndex11".
//
// Packages of the platform (daily rewards, achievements, vehicles) keep keys of their own beside these.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ramblast {

enum class PrefType { Int, Float };

struct PrefKey {
  std::string_view name;  // the key, or the base of an indexed key
  PrefType type;
  int32_t intDefault;
  float floatDefault;
  bool indexed;
};

namespace prefkey {
constexpr PrefKey Int(std::string_view name, int32_t def) { return {name, PrefType::Int, def, 0.0f, false}; }
constexpr PrefKey IntIndexed(std::string_view name, int32_t def) { return {name, PrefType::Int, def, 0.0f, true}; }
constexpr PrefKey Float(std::string_view name, float def) { return {name, PrefType::Float, 0, def, false}; }

inline constexpr PrefKey Coins = Int("Coins", 0);                                  // the coin balance
inline constexpr PrefKey CurrentVehicle = Int("CurrentVehicle", 0);                // chosen vehicle
inline constexpr PrefKey SelectedMode = Int("SelectedMode", 0);                    // LevelType 0..3
inline constexpr PrefKey SelectedEnvironment = Int("SelectedEnvironment", 0);      // 0..2
inline constexpr PrefKey SelectedLevelWRTEnv = IntIndexed("SelectedLevelWRTEnv", 0);  // + environment
inline constexpr PrefKey UnlockLevelWRTEnv = IntIndexed("UnlockLevelWRTEnv", 1);  // + environment: levels open
inline constexpr PrefKey LevelsCompleted = Int("LevelsCompleted", 0);              // first-time wins, all envs
inline constexpr PrefKey healthCount = Int("healthCount", 3);                      // health kits
inline constexpr PrefKey NosCount = Int("NosCount", 3);                            // nitro charges
inline constexpr PrefKey bulletCount = Int("bulletCount", 20);
inline constexpr PrefKey missileCount = Int("missileCount", 15);
inline constexpr PrefKey VehiclePurchaseIndex = IntIndexed("VehiclePurchaseIndex", 0);  // + vehicle: 1 bought
inline constexpr PrefKey posX = Float("posX", 0);  // last checkpoint passed: position
inline constexpr PrefKey posY = Float("posY", 0);
inline constexpr PrefKey posZ = Float("posZ", 0);
inline constexpr PrefKey rotX = Float("rotX", 0);  // and rotation (Euler degrees)
inline constexpr PrefKey rotY = Float("rotY", 0);
inline constexpr PrefKey rotZ = Float("rotZ", 0);
inline constexpr PrefKey isUnlocked = IntIndexed("isUnlocked", 0);                      // + achievement ID
inline constexpr PrefKey isAchievementClaimed = IntIndexed("isAchievementClaimed", 0);  // + achievement ID
inline constexpr PrefKey GetWatchVideo = IntIndexed("GetWatchVideo", 0);  // + offer: videos watched toward it
inline constexpr PrefKey CurrentVolume = Float("CurrentVolume", 1.0f);    // master volume 0..1
inline constexpr PrefKey CurrentQualitySettings = Int("CurrentQualitySettings", 2);  // 0 low, 1 medium, 2 high
inline constexpr PrefKey MusicVolume = Float("MusicVolume", 0.7f);
inline constexpr PrefKey SFXVolume = Float("SFXVolume", 1.0f);
inline constexpr PrefKey adsCount = Int("adsCount", 0);
inline constexpr PrefKey Cash = Int("Cash", 0);  // a second currency no screen shows

inline constexpr std::array kAll = {
    Coins, CurrentVehicle, SelectedMode, SelectedEnvironment, SelectedLevelWRTEnv, UnlockLevelWRTEnv,
    LevelsCompleted, healthCount, NosCount, bulletCount, missileCount, VehiclePurchaseIndex,
    posX, posY, posZ, rotX, rotY, rotZ, isUnlocked, isAchievementClaimed, GetWatchVideo,
    CurrentVolume, CurrentQualitySettings, MusicVolume, SFXVolume, adsCount, Cash,
};
}  // namespace prefkey

// "UnlockLevelWRTEnv" + 2 -> "UnlockLevelWRTEnv2".
std::string IndexedKey(std::string_view base, int index);

// Reads and writes by the table, with the table's default. Using a key as the other type, or an indexed
// key without its index, is a programming error (std::logic_error).
int32_t GetIntPref(const PrefKey& key);
int32_t GetIntPref(const PrefKey& key, int index);
void SetIntPref(const PrefKey& key, int32_t value);
void SetIntPref(const PrefKey& key, int index, int32_t value);
float GetFloatPref(const PrefKey& key);
void SetFloatPref(const PrefKey& key, float value);

// a + b for counters, held at the ends of the 32-bit range instead of wrapping round to the other sign.
int32_t AddCounter(int32_t a, int32_t b);

}  // namespace ramblast
