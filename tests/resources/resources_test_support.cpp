/*
 * Builds a headless game world for each test and gives the tests short ways to drive and read it.
 * SetUp makes a scratch folder, UseContent builds a world over it with a store and audio,
 * StartLevel loads the level scene, and Frames moves time on. The accessors for the player and its
 * components go through the level's registries, so they need StartLevel first. Path lookups that
 * miss record a test failure and return a harmless value instead of crashing.
 */
#include "resources_test_support.h"

#include <unistd.h>

#include <filesystem>

#include "level/game_state_handler.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/store/store_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/weapons/weapon_controller.h"
#include "resources/player_car_controller.h"
#include "resources/player_supplies.h"
#include "resources/vehicle_health.h"

namespace ramblast::test {

namespace fs = std::filesystem;

void ResourcesTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "ramblast-resources-XXXXXX").string();
  // mkdtemp replaces the X characters in the string's own buffer, so the pattern holds the real
  // folder name only after this call.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dataDir_ = pattern;
  UseContent(std::string(RAMBLAST_TEST_DATA) + "/resources/fixtures/content");
}

void ResourcesTest::UseContent(const std::string& contentDir) {
  // The old world goes before the new one is built, so two worlds never hold the same store folder
  // at once. Pointers taken from the old world are dead after this.
  world_.reset();
  rb::RunOptions o;
  o.contentDir = contentDir;
  o.dataDir = dataDir_;
  world_ = std::make_unique<rb::World>(o);
  rb::StoreSystem::Install(*world_, dataDir_);
  world_->AddSystem(std::make_unique<rb::AudioSystem>(*world_, o), 300);  // silent headless
}

void ResourcesTest::TearDown() {
  // The world is dropped before its store folder is deleted. The error_code form of remove_all
  // keeps a failed delete from throwing out of the teardown.
  world_.reset();
  std::error_code ec;
  fs::remove_all(dataDir_, ec);
}

void ResourcesTest::StartLevel() {
  world_->LoadSceneNow("GamePlay");
  Frames(1);
  // A failed ASSERT returns from this helper only, so the calling test still runs on.
  ASSERT_NE(Player(), nullptr);
}

void ResourcesTest::Frames(int n) {
  // The step is fixed at a sixtieth of a second, so a frame count means the same game time on any
  // machine.
  for (int i = 0; i < n; ++i) world_->Frame(1.0 / 60.0);
}

rb::GameObject* ResourcesTest::Find(const std::string& path) const { return world_->Find(path); }

bool ResourcesTest::Shown(const std::string& path) const {
  rb::GameObject* o = Find(path);
  // A wrong path is recorded as a failure here. Without that, a test expecting false would pass on
  // a mistyped name.
  EXPECT_NE(o, nullptr) << path;
  return o && o->activeInHierarchy();
}

std::string ResourcesTest::Label(const std::string& path) const {
  rb::GameObject* o = Find(path);
  auto* t = o ? o->GetComponent<rb::ui::Text>() : nullptr;
  EXPECT_NE(t, nullptr) << path;
  return t ? t->GetText() : std::string();
}

namespace {
// Records a failure and returns null when the object or its button is missing. The three callers
// then skip the event.
rb::ui::Button* ButtonAt(const rb::World& w, const std::string& path) {
  rb::GameObject* o = w.Find(path);
  auto* b = o ? o->GetComponent<rb::ui::Button>() : nullptr;
  EXPECT_NE(b, nullptr) << path;
  return b;
}
}  // namespace

void ResourcesTest::Press(const std::string& path) {
  // The event is invoked directly, so nothing here checks whether the button is visible or covered
  // by something else.
  if (auto* b = ButtonAt(*world_, path)) b->onPress.Invoke();
}
void ResourcesTest::Release(const std::string& path) {
  if (auto* b = ButtonAt(*world_, path)) b->onRelease.Invoke();
}
void ResourcesTest::Click(const std::string& path) {
  if (auto* b = ButtonAt(*world_, path)) b->onClick.Invoke();
}

UI& ResourcesTest::ui() const { return GameObjectsContainer::Instance()->ui; }
rb::GameObject* ResourcesTest::Player() const { return GameObjectsContainer::Instance()->playerGameObject.get(); }
// This accessor and the ones below that start from Player() dereference it unchecked, so a player
// vehicle must exist.
VehicleHealth* ResourcesTest::Health() const { return Player()->GetComponent<VehicleHealth>(); }
PlayerCarController* ResourcesTest::Car() const { return Player()->GetComponent<PlayerCarController>(); }
rb::RigidBody* ResourcesTest::Body() const { return Player()->GetComponent<rb::RigidBody>(); }
rb::WeaponController* ResourcesTest::Weapons() const {
  return Player()->GetComponentInChildren<rb::WeaponController>(true);
}
GameStateHandler* ResourcesTest::State() const { return GameStateHandler::Instance(); }
PlayerSupplies* ResourcesTest::Supplies() const { return PlayerSupplies::Instance(); }

rb::GameObject* ResourcesTest::Probe(const std::string& name, const std::string& tag, const glm::vec3& position,
                                     const glm::vec3& size) {
  rb::GameObject* o = world_->CreateObject(name);
  o->tag = tag;
  o->transform().SetPosition(position);
  auto* body = o->AddComponent<rb::RigidBody>();
  body->useGravity = false;
  auto* box = o->AddComponent<rb::BoxCollider>();
  box->size = size;
  box->Refresh();
  return o;
}

// Unlike Probe, this adds no rigid body: the box only reports what enters it. Refresh comes last
// so that it sees both the trigger flag and the size.
rb::GameObject* ResourcesTest::TriggerBox(const std::string& name, const std::string& tag, const glm::vec3& position,
                                          const glm::vec3& size) {
  rb::GameObject* o = world_->CreateObject(name);
  o->tag = tag;
  o->transform().SetPosition(position);
  auto* box = o->AddComponent<rb::BoxCollider>();
  box->isTrigger = true;
  box->size = size;
  box->Refresh();
  return o;
}

}  // namespace ramblast::test
