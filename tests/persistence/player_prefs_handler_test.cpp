// Progress and inventory: the defaults of the whole key table, indexed keys, and the per-environment
// accessors that follow "SelectedEnvironment".
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "persistence/player_prefs_handler.h"
#include "persistence/pref_keys.h"
#include "prefs_fixture.h"

using namespace ramblast;
using P = PlayerPrefsHandler;
using ramblast::test::PrefsTest;

namespace {

// Checks stored progress from both sides: through the game's static accessors and through the raw
// store that the fixture installs in its world. A table of expected defaults drives the
// fresh-install test, which walks it against prefkey::kAll and calls an accessor where the row has
// one. The other fixture tests write through one side and read through the other, so that the
// exact key strings are pinned down. The last test leaves the fixture aside and runs two worlds,
// one after the other, on the same folder.
struct Expected {
  const char* key;
  PrefType type;
  float value;
  // Returns float so that int and float keys share one column; the int defaults listed are small
  // enough to convert exactly. It is empty for keys without an accessor, so test it before
  // calling.
  std::function<float()> accessor;  // the game's accessor for it, if it has one
};

// What a fresh install reads, key by key.
const std::vector<Expected>& FreshInstall() {
  // Built once, on the first call. Indexed keys stand here under their base name alone, and their
  // accessors read index 0, because an empty store gives 0 for SelectedEnvironment.
  static const std::vector<Expected> table = {
      {"Coins", PrefType::Int, 0, [] { return float(P::Coins()); }},
      {"CurrentVehicle", PrefType::Int, 0, [] { return float(P::PlayerSelected()); }},
      {"SelectedMode", PrefType::Int, 0, [] { return float(P::SelectedMode()); }},
      {"SelectedEnvironment", PrefType::Int, 0, [] { return float(P::SelectedEnvironment()); }},
      {"SelectedLevelWRTEnv", PrefType::Int, 0, [] { return float(P::SelectedLevelWRTEnv()); }},
      {"UnlockLevelWRTEnv", PrefType::Int, 1, [] { return float(P::SelectedUnlockedLevelWRTEnv()); }},
      {"LevelsCompleted", PrefType::Int, 0, [] { return float(P::LevelsCompleted()); }},
      {"healthCount", PrefType::Int, 3, [] { return float(P::HealthCount()); }},
      {"NosCount", PrefType::Int, 3, [] { return float(P::NosCount()); }},
      {"bulletCount", PrefType::Int, 20, [] { return float(P::BulletCount()); }},
      {"missileCount", PrefType::Int, 15, [] { return float(P::MissileCount()); }},
      {"VehiclePurchaseIndex", PrefType::Int, 0, nullptr},
      {"posX", PrefType::Float, 0, nullptr},
      {"posY", PrefType::Float, 0, nullptr},
      {"posZ", PrefType::Float, 0, nullptr},
      {"rotX", PrefType::Float, 0, nullptr},
      {"rotY", PrefType::Float, 0, nullptr},
      {"rotZ", PrefType::Float, 0, nullptr},
      {"isUnlocked", PrefType::Int, 0, nullptr},
      {"isAchievementClaimed", PrefType::Int, 0, nullptr},
      {"GetWatchVideo", PrefType::Int, 0, nullptr},
      {"CurrentVolume", PrefType::Float, 1.0f, nullptr},
      {"CurrentQualitySettings", PrefType::Int, 2, nullptr},
      {"MusicVolume", PrefType::Float, 0.7f, nullptr},
      {"SFXVolume", PrefType::Float, 1.0f, nullptr},
      {"adsCount", PrefType::Int, 0, nullptr},
      {"Cash", PrefType::Int, 0, nullptr},
  };
  return table;
}

// Gives a pointer into the key table itself, or nullptr when no entry has exactly this name.
const PrefKey* InTable(std::string_view name) {
  for (const PrefKey& k : prefkey::kAll)
    if (k.name == name) return &k;
  return nullptr;
}

}  // namespace

TEST_F(PrefsTest, AFreshInstallReadsTheDefaultOfEveryKeyAndCreatesNone) {
  // The loop below walks only this list, so a key added to kAll alone would slip past it. Equal
  // sizes, with every listed name found, show that both sides hold the same keys.
  ASSERT_EQ(prefkey::kAll.size(), FreshInstall().size()) << "the key table and this list differ";
  for (const auto& e : FreshInstall()) {
    SCOPED_TRACE(e.key);
    const PrefKey* k = InTable(e.key);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->type, e.type);
    if (k->type == PrefType::Int) {
      EXPECT_EQ(k->intDefault, static_cast<int32_t>(e.value));
      // An indexed key must give its one default at whatever index, the two-digit 11 included. A
      // plain key ignores the index and is simply read again.
      for (int index : {0, 1, 2, 11}) {
        EXPECT_EQ(k->indexed ? GetIntPref(*k, index) : GetIntPref(*k), k->intDefault);
      }
    } else {
      EXPECT_EQ(k->floatDefault, e.value);
      EXPECT_EQ(GetFloatPref(*k), e.value);
    }
    if (e.accessor) {
      EXPECT_EQ(e.accessor(), e.value);
    }
  }
  for (int env = 0; env < 3; ++env) EXPECT_EQ(P::GetSelectedUnlockedLevelWRTEnvFunc(env), 1);
  // Checked after all the reads above, so a getter that stored its default on the way would show
  // up here.
  EXPECT_TRUE(store.Entries().empty()) << "reading never writes";
}

TEST_F(PrefsTest, IndexedKeysAreTheBaseFollowedByTheDecimalIndex) {
  EXPECT_EQ(IndexedKey("UnlockLevelWRTEnv", 2), "UnlockLevelWRTEnv2");
  EXPECT_EQ(IndexedKey("VehiclePurchaseIndex", 11), "VehiclePurchaseIndex11");

  // The environment is passed by number here, so SelectedEnvironment is not written and the store
  // ends up with just the two keys expected below.
  P::SetSelectedUnlockedLevelWRTEnvFunc(2, 5);
  SetIntPref(prefkey::VehiclePurchaseIndex, 11, 1);
  std::vector<std::string> keys;
  for (const auto& [k, v] : store.Entries()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"UnlockLevelWRTEnv2", "VehiclePurchaseIndex11"}));
  EXPECT_EQ(store.GetInt("UnlockLevelWRTEnv2"), 5);
  EXPECT_EQ(P::GetSelectedUnlockedLevelWRTEnvFunc(2), 5);
  EXPECT_EQ(P::GetSelectedUnlockedLevelWRTEnvFunc(1), 1);
  EXPECT_EQ(GetIntPref(prefkey::VehiclePurchaseIndex, 1), 0) << "11 is not 1 followed by 1";
}

TEST_F(PrefsTest, PerEnvironmentAccessorsFollowTheStoredEnvironment) {
  // No environment is stored yet, so these two writes go to index 0: SelectedLevelWRTEnv0 becomes
  // 4 and UnlockLevelWRTEnv0 becomes 6. Selecting 1 then moves the same accessors to keys that do
  // not exist, which read as 0 and 1.
  P::SetSelectedLevelWRTEnv(4);
  P::SetSelectedUnlockedLevelWRTEnv(6);
  P::SetSelectedEnvironment(1);
  EXPECT_EQ(P::SelectedLevelWRTEnv(), 0);
  EXPECT_EQ(P::SelectedUnlockedLevelWRTEnv(), 1);
  P::SetSelectedLevelWRTEnv(2);
  P::SetSelectedUnlockedLevelWRTEnv(3);
  EXPECT_EQ(store.GetInt("SelectedLevelWRTEnv1"), 2);
  EXPECT_EQ(store.GetInt("UnlockLevelWRTEnv1"), 3);
  EXPECT_EQ(store.GetInt("SelectedLevelWRTEnv0"), 4) << "environment 0 is untouched";
  EXPECT_EQ(store.GetInt("UnlockLevelWRTEnv0"), 6);

  store.SetInt("SelectedEnvironment", 0);  // whoever writes the key, the accessors follow it at once
  EXPECT_EQ(P::SelectedLevelWRTEnv(), 4);
  EXPECT_EQ(P::SelectedUnlockedLevelWRTEnv(), 6);
}

TEST_F(PrefsTest, CountersGoUnderTheirExactMixedCaseKeys) {
  P::SetHealthCount(4);
  P::SetBulletCount(P::BulletCount() + 25);
  P::SetMissileCount(1);
  P::SetNosCount(0);
  P::SetCoins(-30);  // never clamped
  // Entries come in byte order of the key, capitals before small letters, whatever order they were
  // written in. bulletCount is 45 because the addition started from the unstored default: 20 + 25.
  std::vector<std::pair<std::string, rb::StoreValue>> want = {
      {"Coins", -30}, {"NosCount", 0}, {"bulletCount", 45}, {"healthCount", 4}, {"missileCount", 1}};
  EXPECT_EQ(store.Entries(), want);
  // Only healthCount was written; a store that ignored case would find this spelling too.
  EXPECT_FALSE(store.HasKey("HealthCount"));
  EXPECT_EQ(P::PP_coins, "Coins");
  EXPECT_EQ(P::nosCountString, "NosCount");
  EXPECT_EQ(P::playerTag, "Player");
}

TEST(PlayerProgress, StaysFromOneRunOfTheGameToTheNext) {
  // mkdtemp overwrites the six X characters in place, so it needs a writable string, and dir then
  // holds the real folder name.
  std::string dir = (std::filesystem::temp_directory_path() / "ramblast-progress-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  {
    // This scope destroys the first world before the second opens the folder, so what is read
    // afterwards has come from disk.
    rb::World run;
    rb::StoreSystem::Install(run, dir);
    P::SetSelectedEnvironment(2);
    P::SetSelectedUnlockedLevelWRTEnv(4);
    P::SetCoins(1250);
    run.Frame(1.0 / 60);
  }
  rb::World next;
  rb::StoreSystem::Install(next, dir);
  EXPECT_EQ(P::Coins(), 1250);
  // Gives 4 only if two values survived: the selected environment 2 and the unlocked level stored
  // under that index.
  EXPECT_EQ(P::SelectedUnlockedLevelWRTEnv(), 4);
  EXPECT_EQ(P::GetSelectedUnlockedLevelWRTEnvFunc(0), 1);
  std::filesystem::remove_all(dir);
}
