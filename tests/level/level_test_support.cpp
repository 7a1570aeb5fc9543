/*
 * Builds and tears down the engine world a level test runs in, and gives the test its steps and
 * lookups on that world. SetUp makes the scratch folder that both world builders take as data
 * folder, so what one world stores there is still there for the next world of the same test.
 * StartLevel has to store the choices before it loads the scene that is built from them. Frames
 * and the lookups use the world unchecked, so one must have been built first.
 */
#include "level_test_support.h"

#include <unistd.h>

#include <filesystem>

#include "persistence/player_prefs_handler.h"
#include "platform/audio/audio_system.h"
#include "platform/core/registry.h"
#include "platform/store/store_system.h"
#include "platform/ui/graphic.h"


namespace ramblast::test {

namespace fs = std::filesystem;

std::string LevelTest::FixtureContent() { return std::string(RAMBLAST_TEST_DATA) + "/level/fixtures/content"; }

void LevelTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "ramblast-level-XXXXXX").string();
  // mkdtemp fills in the X's within the string itself, so the folder's real name is known only
  // after this call.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dataDir_ = pattern;
}

void LevelTest::TearDown() {
  // The world goes first, while its data folder still exists; the error code keeps a failed
  // removal from throwing.
  world_.reset();
  std::error_code ec;
  fs::remove_all(dataDir_, ec);
}

rb::World& LevelTest::NewWorld(const std::string& contentDir) {
  // Assigning the new world alone would construct it before destroying the old one; the reset
  // keeps two from existing at once.
  world_.reset();
  rb::RunOptions o;
  o.contentDir = contentDir.empty() ? FixtureContent() : contentDir;
  o.dataDir = dataDir_;
  world_ = std::make_unique<rb::World>(o);
  rb::StoreSystem::Install(*world_, dataDir_);
  world_->AddSystem(std::make_unique<rb::AudioSystem>(*world_, o), 300);  // silent headless: it only counts
  return *world_;
}

rb::World& LevelTest::NewGameWorld(bool headless, bool offline) {
  world_.reset();
  rb::RunOptions o;
  o.headless = headless;
  o.offline = offline;  // by default the store's reachability check (and anything else online) stays off the network
  o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/content";
  o.dataDir = dataDir_;
  world_ = std::make_unique<rb::World>(o);
  world_->InstallRegisteredSystems();
  return *world_;
}

rb::World& LevelTest::StartLevel(const Choice& c) {
  if (!world_) NewWorld();
  PlayerPrefsHandler::SetSelectedMode(c.mode);
  PlayerPrefsHandler::SetSelectedEnvironment(c.environment);
  PlayerPrefsHandler::SetSelectedLevelWRTEnv(c.level);
  PlayerPrefsHandler::SetPlayerSelected(c.vehicle);
  world_->LoadSceneNow("GamePlay");
  return *world_;
}

void LevelTest::Frames(int n, double dt) {
  for (int i = 0; i < n; ++i) world_->Frame(dt);
}

bool LevelTest::PastTheIntro(int limit) {
  rb::GameObject* controls = Find("/Canvas/Vehicle Controls");
  Frames(2);  // the intro starts a hundredth of a second into the level
  // `limit` does not count the two frames above, and missing controls end the wait at once with
  // false.
  for (int i = 0; i < limit && controls && !controls->activeInHierarchy(); ++i) Frames(1);
  return controls && controls->activeInHierarchy();
}

rb::GameObject* LevelTest::Find(const std::string& path) const { return world_->Find(path); }

bool LevelTest::Shown(const std::string& path) const {
  rb::GameObject* o = Find(path);
  EXPECT_NE(o, nullptr) << path;
  return o && o->activeInHierarchy();
}

std::string LevelTest::Label(const std::string& path) const {
  rb::GameObject* o = Find(path);
  auto* t = o ? o->GetComponent<rb::ui::Text>() : nullptr;
  EXPECT_NE(t, nullptr) << path;
  return t ? t->GetText() : std::string("<no label>");
}

}  // namespace ramblast::test
