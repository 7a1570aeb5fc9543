// What the game does with the stored values when it starts and while it runs: a value of the wrong type is
// converted or kept aside (never lost), the stored graphics quality reaches the renderer, and the player
// is told while the store cannot save.
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "persistence/player_prefs_handler.h"
#include "persistence/pref_keys.h"
#include "persistence/store_save_notice.h"
#include "persistence/stored_types.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/quality.h"
#include "platform/store/kv_store.h"
#include "platform/store/player_prefs.h"
#include "platform/store/prefs_tool.h"
#include "platform/store/store_system.h"
#include "platform/ui/graphic.h"
#include "support/error_lines.h"

using namespace ramblast;

namespace {

// Follows stored values from the save folder into the running game. The type repair is first
// called directly on in-memory stores, then seen through a world's start and read back from the
// file. The quality and notice tests change the stored value or block the file between frames and
// check the result after the next ones. DataDir supplies a temporary folder that lasts for one
// test, and opening it a second time stands for starting the game again. Values meant for the
// start must be stored before InstallRegisteredSystems runs.
struct DataDir {
  std::string path;
  DataDir() {
    path = (std::filesystem::temp_directory_path() / "ramblast-values-XXXXXX").string();
    if (!mkdtemp(path.data())) throw std::runtime_error("mkdtemp");
  }
  ~DataDir() { std::filesystem::remove_all(path); }
};

// Sets the data folder alone; all other run options keep their defaults.
rb::RunOptions In(const DataDir& dir) {
  rb::RunOptions o;
  o.dataDir = dir.path;
  return o;
}

}  // namespace

TEST(StoredTypes, AValueOfTheWrongTypeIsConvertedWhenItFitsAndOtherwiseKeptAside) {
  rb::test::ExpectErrorLine("' reads as its default");  // the values kept aside
  struct Case {
    const char* key;
    rb::StoreValue stored;
    std::optional<rb::StoreValue> after;  // under the key itself; nothing when it reads as its default
    const char* keptAs;                   // where the stored value went, when it was kept aside
  };
  // A float becomes an int only if it is whole and in range: 250.0 does, while 250.5, 3e9 and NaN
  // do not. An int becomes a float only if it converts exactly: 1 does, but 16777217 is 2^24 + 1
  // and would round to 16777216.
  const std::vector<Case> cases = {
      {"Coins", 250.0f, int32_t{250}, nullptr},
      {"Coins", -3.0f, int32_t{-3}, nullptr},
      {"Coins", 250.5f, std::nullopt, "Coins.kept-float"},
      {"Coins", 3e9f, std::nullopt, "Coins.kept-float"},  // past the 32-bit range
      {"Coins", std::numeric_limits<float>::quiet_NaN(), std::nullopt, "Coins.kept-float"},
      {"UnlockLevelWRTEnv1", 3.0f, int32_t{3}, nullptr},  // an indexed key
      {"CurrentVolume", int32_t{1}, 1.0f, nullptr},
      {"CurrentVolume", int32_t{16777217}, std::nullopt, "CurrentVolume.kept-int"},  // no float is exactly it
      {"Guns", 1.5f, 1.5f, nullptr},                      // not a key of the game's: left alone
      {"UnlockLevelWRTEnvX", 1.5f, 1.5f, nullptr},        // nor is a base with no index
      {"Coins", int32_t{7}, int32_t{7}, nullptr},         // the right type
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " stored as " + (std::holds_alternative<int32_t>(c.stored) ? "int" : "float"));
    auto store = rb::KeyValueStore::InMemory();
    store->Set(c.key, c.stored);
    rb::log::Capture log;
    RepairStoredTypes(*store);
    // A missing key and a key that holds its default read the same through the accessors, so
    // presence is checked on the store itself.
    EXPECT_EQ(store->Get(c.key).has_value(), c.after.has_value());
    if (c.after) {
      // The variant's index tells int from float, so the type is compared as well as the value.
      EXPECT_EQ(store->Get(c.key)->index(), c.after->index());
      EXPECT_EQ(rb::prefs_tool::FormatValue(*store->Get(c.key)), rb::prefs_tool::FormatValue(*c.after));
    }
    if (c.keptAs) {
      ASSERT_TRUE(store->Get(c.keptAs).has_value());
      // Compared as text because one case stores NaN, which is not equal even to itself.
      EXPECT_EQ(rb::prefs_tool::FormatValue(*store->Get(c.keptAs)), rb::prefs_tool::FormatValue(c.stored));
    }
    // A repair means either a new type under the key or a move to another name. Guns at 1.5 and
    // Coins at int 7 are neither, so nothing may be logged for them.
    const bool repaired = c.keptAs || (c.after && c.after->index() != c.stored.index());
    EXPECT_EQ(log.Contains(std::string("'") + c.key + "'"), repaired) << "a repair is logged, nothing else is";
    // Converting replaces the entry and keeping aside moves it to a new name, so the count stays
    // at one in both cases.
    EXPECT_EQ(store->Entries().size(), 1u) << "nothing stored is lost or added";
  }
}

TEST(StoredTypes, ASecondValueKeptAsideNeverReplacesTheFirst) {
  rb::test::ExpectErrorLine("it was kept as 'Coins.kept-float-2'");
  auto store = rb::KeyValueStore::InMemory();
  // Stands for a value kept by an earlier repair. As 2.5 is not whole it must be kept aside too,
  // and with the plain name taken it gets the suffix -2.
  store->SetFloat("Coins.kept-float", 1.5f);
  store->SetFloat("Coins", 2.5f);
  RepairStoredTypes(*store);
  EXPECT_EQ(store->GetFloat("Coins.kept-float"), 1.5f);
  EXPECT_EQ(store->GetFloat("Coins.kept-float-2"), 2.5f);
}

TEST(StoredTypes, TheGameRepairsTheStoreWhenItStartsAndTheFileKeepsTheValue) {
  rb::test::ExpectErrorLine("it was kept as 'healthCount.kept-float'");
  DataDir dir;
  {
    // The scope releases the store, so the world that follows opens the folder with both values
    // already in it.
    auto store = rb::KeyValueStore::Open(dir.path);
    store->SetFloat("Coins", 400.0f);
    store->SetFloat("healthCount", 2.5f);
  }
  {
    // The world ends before the file is opened again, so the checks below see what the repair left
    // on disk, not what the running game held.
    rb::World world(In(dir));
    world.InstallRegisteredSystems();
    EXPECT_EQ(PlayerPrefsHandler::Coins(), 400);
  }
  auto store = rb::KeyValueStore::Open(dir.path);
  EXPECT_EQ(store->GetInt("Coins"), 400);
  EXPECT_EQ(store->GetFloat("healthCount.kept-float"), 2.5f);
  EXPECT_FALSE(store->HasKey("healthCount"));
}

TEST(StoredQuality, TheStoredQualityAppliesAtStartAndWhenItChanges) {
  DataDir dir;
  rb::KeyValueStore::Open(dir.path)->SetInt("CurrentQualitySettings", 0);
  rb::World world(In(dir));
  world.InstallRegisteredSystems();
  rb::GraphicsQuality& quality = rb::GraphicsQuality::Of(world);
  EXPECT_EQ(quality.level(), 0);
  // Checks the settings behind the level too, since a level that changed no settings would alter
  // nothing on screen.
  EXPECT_EQ(quality.settings().renderScale, 0.5f) << "what the renderer draws with";
  struct Step {
    int32_t stored;
    int level;
  };
  // Values outside the known levels give 2 and are not clamped: -1 would become 0 if they were.
  // The 5 comes straight after a 0, so its level 2 cannot be left over from the step before.
  for (const Step& s : {Step{1, 1}, Step{2, 2}, Step{0, 0}, Step{5, 2}, Step{-1, 2}}) {
    // The stored value is picked up during a frame, so the level is checked after one has run.
    rb::PlayerPrefs::SetInt("CurrentQualitySettings", s.stored);
    world.Frame(1.0 / 60);
    EXPECT_EQ(quality.level(), s.level) << "stored " << s.stored;
  }
  // The store still holds -1 from the last step. Only a change of the stored value overrides the
  // level, so 6 survives the frame although the two disagree.
  rb::QualitySettings::SetQualityLevel(6);  // as vehicle selection does
  world.Frame(1.0 / 60);
  EXPECT_EQ(quality.level(), 6) << "a level set directly holds until the stored value changes";
  rb::PlayerPrefs::SetInt("CurrentQualitySettings", 1);
  world.Frame(1.0 / 60);
  EXPECT_EQ(quality.level(), 1);
}

TEST(StoredQuality, AFreshStoreGivesHighQuality) {
  DataDir dir;
  rb::World world(In(dir));
  world.InstallRegisteredSystems();
  // Changes the level of this world without storing it. The second world uses the same folder and
  // must start at the default 2, so the level is neither saved nor shared between worlds.
  rb::GraphicsQuality::Of(world).SetLevel(0);
  rb::World next(In(dir));
  next.InstallRegisteredSystems();
  EXPECT_EQ(rb::GraphicsQuality::Of(next).level(), 2);
}

TEST(StoreSaveNoticeTest, ShowsWhileTheStoreCannotSaveAndHidesWhenItSavesAgain) {
  rb::test::ExpectErrorLine("could not save 1 changes (database is locked)");
  DataDir dir;
  rb::World world(In(dir));
  world.InstallRegisteredSystems();
  rb::GameObject* canvas = world.CreateObject("Save Notice");
  auto* notice = canvas->AddComponent<StoreSaveNotice>();
  // The panel is a child of the object that carries the component, so the component can switch it
  // on and off while its own object stays active.
  rb::GameObject* panel = world.CreateObject("Notice", canvas);
  panel->SetActive(false);
  auto* text = world.CreateObject("Message", panel)->AddComponent<rb::ui::Text>();
  notice->notice = panel;
  notice->message = text;

  world.Frame(1.0 / 60);
  EXPECT_FALSE(panel->activeSelf());
  sqlite3* other = nullptr;  // another program takes the save file's write lock and keeps it
  ASSERT_EQ(sqlite3_open((dir.path + "/prefs.db").c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once instead of at the first write, so the store's
  // saves fail from here on.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // A new value before each frame keeps something unsaved. It is the same key each time, so one
  // change is waiting, not ten.
  for (int i = 0; i < 10; ++i) {
    rb::PlayerPrefs::SetInt("Coins", i);
    world.Frame(1.0 / 60);
  }
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(text->GetText(), "PROGRESS IS NOT BEING SAVED: ANOTHER PROGRAM IS USING THE SAVE FILE");
  // Gives the lock back with nothing written by this connection.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  world.Frame(1.0 / 60);  // saves
  world.Frame(1.0 / 60);  // and the notice goes
  EXPECT_FALSE(panel->activeSelf());
  // Read from the files and not from the world's store: the last value set under the lock, 9, got
  // there once saving worked again.
  EXPECT_EQ(rb::KeyValueStore::ReadSnapshot(dir.path)->GetInt("Coins"), 9);
}

TEST(StoreSaveNoticeTest, TheMenuAndTheLevelCarryTheNoticeHiddenOnACanvasOfItsOwn) {
  for (const char* scene : {"MainMenu", "GamePlay"}) {
    SCOPED_TRACE(scene);
    std::ifstream in(std::string(RAMBLAST_SOURCE_DIR) + "/content/scenes/" + scene + ".json");
    const nlohmann::json json = nlohmann::json::parse(in);
    const nlohmann::json* holder = nullptr;
    // Looks at root objects only, so a notice nested deeper does not count. holder points into
    // json, which must therefore stay alive and unchanged.
    for (const auto& object : json["objects"])
      for (const auto& b : object.value("behaviours", nlohmann::json::array()))
        if (b.value("type", "") == "StoreSaveNotice") holder = &object;
    ASSERT_NE(holder, nullptr) << "a root object shows the notice";
    // A field left out of the scene file counts as active, so only an explicit false hides an
    // object.
    EXPECT_TRUE(holder->value("active", true));
    bool canvas = false;
    for (const auto& b : (*holder)["behaviours"]) canvas = canvas || b.value("type", "") == "Canvas";
    EXPECT_TRUE(canvas);
    // The panel must be the first child; at throws if there are no children, which fails the test
    // as well.
    const auto& notice = (*holder)["children"].at(0);
    EXPECT_FALSE(notice.value("active", true)) << "hidden while saving works";
  }
}
