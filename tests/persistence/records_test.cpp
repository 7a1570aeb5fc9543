// Coins and cash with their log lines, the reward dispatch, the watch-video record and the settings record.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "persistence/data_container.h"
#include "persistence/game_data_watch_video_store.h"
#include "persistence/game_settings.h"
#include "persistence/player_prefs_handler.h"
#include "platform/audio/audio_system.h"
#include "platform/core/content_error.h"
#include "platform/core/log.h"
#include "prefs_fixture.h"

using namespace ramblast;
using ramblast::test::PrefsTest;

namespace {

// Tests the currency, reward, watch-video and settings records by calling them as the game does,
// then reading the plain keys from the store or the captured log lines. The fixture tests share
// one store between all the classes under test, so a write through one must be visible through the
// others. Settings and scene tests write small JSON files into a temporary content folder, which
// is made with its assets and scenes subfolders and deleted at the end of its scope. Content and
// stored values must be in place before a world installs its systems, because the audio player
// takes its starting volumes then.
struct TempContent {
  std::string root;
  // A constructor has no result to return, so a failed mkdtemp is thrown. The destructor does not
  // run in that case, so nothing is removed under the unfilled name.
  TempContent() {
    root = (std::filesystem::temp_directory_path() / "ramblast-content-XXXXXX").string();
    if (!mkdtemp(root.data())) throw std::runtime_error("mkdtemp");
    std::filesystem::create_directories(root + "/assets");
    std::filesystem::create_directories(root + "/scenes");
  }
  // The tests declare the folder before the library or world that reads it. Locals are destroyed
  // in reverse order, so the readers are gone before the files are.
  ~TempContent() { std::filesystem::remove_all(root); }
  // The path is relative to root, and its subfolder must exist already. The temporary stream
  // closes at the end of the statement, so the text can be read as soon as this returns.
  void Write(const std::string& path, const std::string& text) const { std::ofstream(root + "/" + path) << text; }
};

}  // namespace

TEST_F(PrefsTest, CoinsAdditionAddsToTheBalanceAndLogsTheAmount) {
  struct Case {
    int balance, amount, after;
  };
  // In the last case 2147483642 + 1000 does not fit an int, so the balance stops at 2147483647.
  const std::vector<Case> cases = {
      {250, 1000, 1250},
      {100, -300, -200},  // a negative addition lowers the balance, below zero too
      {std::numeric_limits<int>::max() - 5, 1000, std::numeric_limits<int>::max()},  // never wraps round
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    // Each case sets its own starting balance, and does so before the capture begins, so the log
    // holds the lines of the addition alone.
    PlayerPrefsHandler::SetCoins(c.balance);
    rb::log::Capture log;
    Data_Container::CoinsAddition(c.amount);
    EXPECT_EQ(store.GetInt("Coins"), c.after);
    // The line gives the amount asked for, not the change made: the last case logs 1000 although
    // the balance rose by only 5.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{std::to_string(c.amount) + " Coins Added"});
  }
  EXPECT_EQ(Data_Container::Coins(), PlayerPrefsHandler::Coins());
}

TEST_F(PrefsTest, CashAdditionKeepsItsOwnCounter) {
  rb::log::Capture log;
  Data_Container::CashAddition(40);
  Data_Container::CashAddition(2);
  EXPECT_EQ(store.GetInt("Cash"), 42);
  // HasKey shows that the coins were not written at all, which a balance of 0 would not tell.
  EXPECT_FALSE(store.HasKey("Coins"));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"40 Gold Added", "2 Gold Added"}));
}

TEST_F(PrefsTest, TheRewardDispatchGrantsTheRewardOfTheCurrentIdentifier) {
  PlayerPrefsHandler::SetCoins(10);
  int granted = 0;
  // The grant is registered in static state and holds a reference to a local of this test, hence
  // the clearing at the end.
  Data_Container::SetRewardGrant(5, [&] { ++granted; });
  rb::log::Capture log;

  Data_Container::currentRewardedAdId = 1;
  Data_Container::RewardedAdWatched();
  // The balance was 10 and identifier 1 pays 1000. The general line is logged before the one from
  // the coin addition.
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 1010);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Reward Received", "1000 Coins Added"}));
  EXPECT_EQ(Data_Container::currentRewardedAdId, 1) << "a payout does not reset the identifier";

  Data_Container::currentRewardedAdId = 5;
  Data_Container::RewardedAdWatched();
  EXPECT_EQ(granted, 1);
  Data_Container::currentRewardedAdId = 42;  // no such reward: nothing but the log line
  Data_Container::RewardedAdWatched();
  // Neither 5 nor 42 touched the coins: a registered grant decides for itself what it gives.
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 1010);
  EXPECT_EQ(granted, 1);

  // Static state outlives the test. The grant has to go before granted leaves scope, and the
  // identifier goes back to 0 for whichever test runs next.
  Data_Container::SetRewardGrant(5, nullptr);
  Data_Container::currentRewardedAdId = 0;
}

TEST_F(PrefsTest, DeleteDataClearsTheBalanceForEveryReaderAndKeepsTheVideoCounts) {
  PlayerPrefsHandler::SetCoins(500);
  for (const char* k : {"Guns", "PurchasedItem", "Ammo"}) store.SetInt(k, 1);
  GameDataWatchVideoStore::SetWatchedVideo(0, 3);
  GameDataWatchVideoStore::SetWatchedVideo(2, 1);
  PlayerPrefsHandler::SetHealthCount(7);

  rb::GameObject* button = world.CreateObject("StoreRecord");
  auto* record = button->AddComponent<GameDataWatchVideoStore>();
  // The operation is looked up by its name on a component, so a renamed or unregistered method
  // returns false and stops the test here.
  ASSERT_TRUE(record->CallOperation("DeleteData"));  // as a button bound to it does

  // Three classes read the same balance, and one that kept a copy of its own would still answer
  // 500.
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 0);
  EXPECT_EQ(Data_Container::Coins(), 0);
  EXPECT_EQ(GameDataWatchVideoStore::GetCoins(), 0);
  for (const char* k : {"Coins", "Guns", "PurchasedItem", "Ammo"}) EXPECT_FALSE(store.HasKey(k)) << k;
  // The deletion covers the four keys listed above and not the whole store, so the video counts
  // and the health stay.
  EXPECT_EQ(GameDataWatchVideoStore::GetWatchedVideo(0), 3);
  EXPECT_EQ(GameDataWatchVideoStore::GetWatchedVideo(2), 1);
  EXPECT_EQ(PlayerPrefsHandler::HealthCount(), 7);
}

TEST_F(PrefsTest, WatchedVideoCountsAreKeptPerOffer) {
  GameDataWatchVideoStore::SetWatchedVideo(0, 2);
  GameDataWatchVideoStore::SetWatchedVideo(2, 5);
  EXPECT_EQ(GameDataWatchVideoStore::GetWatchedVideo(2), 5);
  EXPECT_EQ(GameDataWatchVideoStore::GetWatchedVideo(0), 2);
  // Offer 1 lies between two written offers and was never stored, so it must read as 0.
  EXPECT_EQ(GameDataWatchVideoStore::GetWatchedVideo(1), 0);
  EXPECT_EQ(store.GetInt("GetWatchVideo2"), 5);
  // This setter writes the same Coins key that the progress accessors read, not a second balance.
  GameDataWatchVideoStore::SetCoins(75);
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 75);
}

TEST_F(PrefsTest, TheGameSettingsRecordOfTheGameContentGivesTheVolumeDefaults) {
  rb::ContentLibrary content(std::string(RAMBLAST_SOURCE_DIR) + "/content");
  auto settings = GameSettings::Load(content);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->timeScale, 1.0f);
  EXPECT_EQ(settings->framerate, 60);
  EXPECT_FALSE(settings->showFPSCounter);
  EXPECT_FLOAT_EQ(settings->MusicVolume(), 0.7f);
  EXPECT_FLOAT_EQ(settings->SFXVolume(), 1.0f);
  // Loading the record and reading its volumes store nothing. The record only supplies defaults,
  // so a later change to it still reaches players who never moved a slider.
  EXPECT_TRUE(store.Entries().empty());

  settings->SetMusicVolume(0.25f);
  EXPECT_EQ(store.GetFloat("MusicVolume"), 0.25f);
  EXPECT_EQ(settings->MusicVolume(), 0.25f);
  // Written behind the record's back: the next read must see it, so the record may not cache the
  // volume.
  store.SetFloat("SFXVolume", 0.5f);
  EXPECT_EQ(settings->SFXVolume(), 0.5f);
}

TEST_F(PrefsTest, TheSettingsRecordTakesItsAuthoredValuesAndKeepsTheRest) {
  TempContent content;
  // Only two fields are given. The effect volume and time scale checked below must keep the values
  // they have without a record.
  content.Write("assets/GameSettings.json", R"({"type": "GameSettings", "_MusicVolume": 0.3, "framerate": 30})");
  rb::ContentLibrary library(content.root);
  auto settings = GameSettings::Load(library);
  ASSERT_NE(settings, nullptr);
  EXPECT_FLOAT_EQ(settings->MusicVolume(), 0.3f);
  EXPECT_EQ(settings->framerate, 30);
  EXPECT_FLOAT_EQ(settings->SFXVolume(), 1.0f);
  EXPECT_EQ(settings->timeScale, 1.0f);

  // A content folder with no settings file is a normal case and gives nullptr. A file with a bad
  // field is an error and throws.
  TempContent none;
  rb::ContentLibrary empty(none.root);
  EXPECT_EQ(GameSettings::Load(empty), nullptr) << "no record: the audio player keeps its own volumes";

  TempContent wrong;
  wrong.Write("assets/GameSettings.json", R"({"type": "GameSettings", "_MusicVolume": "loud"})");
  rb::ContentLibrary bad(wrong.root);
  // Caught by hand, because the message matters as well as the type: it must name the field at
  // fault.
  try {
    GameSettings::Load(bad);
    FAIL() << "a bad record was accepted";
  } catch (const rb::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("_MusicVolume"), std::string::npos) << e.what();
  }
}

TEST(DataContainer, KeepsItsObjectAcrossSceneChanges) {
  TempContent content;
  content.Write("scenes/A.json", R"({"objects": [{"name": "Data", "behaviours": [{"type": "Data_Container"}]}]})");
  // Scene B does not list the component, so the one found after the change can only have come over
  // from A.
  content.Write("scenes/B.json", R"({"objects": [{"name": "Other"}]})");
  rb::RunOptions options;
  options.contentDir = content.root;
  rb::World world(options);
  world.InstallRegisteredSystems();
  world.LoadSceneNow("A");
  world.Frame(1.0 / 60);
  world.LoadScene("B");
  world.Frame(1.0 / 60);
  // Without this check the test would also pass if the scene had never changed.
  EXPECT_EQ(world.activeSceneName(), "B");
  auto* kept = world.FindObjectOfType<Data_Container>();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->gameObject()->scene(), &world.persistentScene());
}

TEST(GameSettingsVolumes, TheAudioPlayerStartsWithTheRecordsVolumes) {
  TempContent content;
  content.Write("assets/GameSettings.json", R"({"type": "GameSettings", "_MusicVolume": 0.3})");
  TempContent data;  // a data folder where an earlier run stored the effect volume
  // The store is opened, written and released within one statement, so the world below finds the
  // value already in the folder.
  rb::KeyValueStore::Open(data.root)->SetFloat("SFXVolume", 0.5f);
  rb::RunOptions options;
  options.contentDir = content.root;
  options.dataDir = data.root;
  rb::World world(options);
  world.InstallRegisteredSystems();
  auto* audio = world.GetSystem<rb::AudioSystem>();
  ASSERT_NE(audio, nullptr);
  // No music volume is stored, so the record's 0.3 applies, while the stored 0.5 decides the
  // effect volume.
  EXPECT_FLOAT_EQ(audio->musicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(audio->sfxVolume(), 0.5f);

  TempContent bare;  // no record: the audio player keeps its own volumes
  // Only the content folder changes; the data folder stays the same. It holds no music volume, so
  // the player starts at 1.0, not at the 0.7 that the preference key has as its default.
  options.contentDir = bare.root;
  rb::World other(options);
  other.InstallRegisteredSystems();
  EXPECT_FLOAT_EQ(other.GetSystem<rb::AudioSystem>()->musicVolume(), 1.0f);
}
