/*
 * Builds and steps the headless world that the enemy tests run in. SetUp makes the world from the
 * fixture content, adds its systems, stores the selections and loads the play scene; a test then
 * places groups and moves time on with Frames or RunUntil, until TearDown destroys the world. The
 * registry and player accessors go through a global instance, so they need the loaded scene.
 */
#include "enemies_test_support.h"

#include "enemies/ai_group.h"
#include "level/game_objects_container.h"
#include "level/level_controller.h"
#include "persistence/player_prefs_handler.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/store/store_system.h"

namespace ramblast::test {

std::string FixtureContent() { return std::string(RAMBLAST_TEST_DATA) + "/enemies/fixtures/content"; }

void EnemiesTest::SetUp() {
  rb::RunOptions o;
  o.contentDir = FixtureContent();
  world_ = std::make_unique<rb::World>(o);
  rb::StoreSystem::Install(*world_, "");
  world_->AddSystem(std::make_unique<rb::AudioSystem>(*world_, o), 300);  // silent headless
  rb::PhysicsSystem::Of(*world_);
  // Stored before the scene loads, so that code reading the selections during the load finds index
  // 0.
  PlayerPrefsHandler::SetSelectedMode(0);
  PlayerPrefsHandler::SetSelectedEnvironment(0);
  PlayerPrefsHandler::SetSelectedLevelWRTEnv(0);
  PlayerPrefsHandler::SetPlayerSelected(0);
  world_->LoadSceneNow("GamePlay");
  // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise
  // dereference a null player.
  ASSERT_NE(player(), nullptr);
}

void EnemiesTest::TearDown() { world_.reset(); }

GameObjectsContainer& EnemiesTest::registry() { return *GameObjectsContainer::Instance(); }
rb::GameObject* EnemiesTest::player() { return GameObjectsContainer::Instance()->playerGameObject.get(); }

AIGroup* EnemiesTest::AddGroup(const std::string& name, const glm::vec3& position,
                               const std::function<void(AIGroup&)>& configure) {
  rb::GameObject* groups = registry().levelController->gameObject()->FindChild("Groups");
  rb::GameObject* o = world_->CreateObject(name, groups);
  o->transform().SetPosition(position);
  auto* group = o->AddComponent<AIGroup>();
  group->m_Prefabs = {Template("templates/enemies/dummy_A.json")};
  // Runs after the default template is set, so a test can replace m_Prefabs as well.
  if (configure) configure(*group);
  return group;
}

rb::TemplateRef EnemiesTest::Template(const std::string& contentPath) {
  return world_->content().LoadTemplate(contentPath);
}

void EnemiesTest::TurnPlayer(float yawDegrees) { player()->transform().SetEulerAngles({0, yawDegrees, 0}); }

void EnemiesTest::Frames(int n) {
  for (int i = 0; i < n; ++i) world_->Frame(kFrame);
}

bool EnemiesTest::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    world_->Frame(kFrame);
  }
  // Checks once more after the last frame, so a condition met by frame maxFrames still counts.
  return done();
}

}  // namespace ramblast::test
