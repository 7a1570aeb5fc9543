// The enemy driver on a small level: reaching a target around an obstacle, firing, recovering, and the
// same run twice giving the same positions.
#include <glm/geometric.hpp>

#include "platform/vehicle/ai_driver.h"
#include "vehicle_fixture.h"

using namespace rb;
using rb::test::VehicleTest;

namespace {
struct AIDriverTest : VehicleTest {
  GameObject* Goal(glm::vec3 pos) {
    GameObject* g = world.CreateObject("Goal");
    g->transform().SetPosition(pos);
    return g;
  }
  AIDriver* Driver(CarController* car, GameObject* goal) {
    auto* ai = car->gameObject()->AddComponent<AIDriver>();
    ai->target = goal;
    ai->maxSpeed = 70;
    return ai;
  }
};
}  // namespace

TEST_F(AIDriverTest, ReachesATarget100MetresAwayAroundAWall) {
  Ground(400);
  Block("Wall", {0, 1.5f, 0}, {40, 3, 4});  // right across the straight line
  GameObject* goal = Goal({0, 0, 50});
  CarController* car = Car("Enemy", {0, 1.2f, -50});
  AIDriver* ai = Driver(car, goal);
  float closest = 1e9f, widest = 0;
  bool pathAround = false;
  for (int s = 0; s < 60 && closest > 6; ++s) {
    Seconds(0.5f);
    closest = std::min(closest, glm::length(car->transform().position() - goal->transform().position()));
    widest = std::max(widest, std::abs(car->transform().position().x));
    pathAround = pathAround || ai->path().size() >= 3;
  }
  EXPECT_LT(closest, 6.0f);
  EXPECT_TRUE(pathAround);
  EXPECT_GT(widest, 20.0f);  // it went around the end of the wall, not through
  EXPECT_GT(glm::dot(car->transform().up(), glm::vec3(0, 1, 0)), 0.8f);
}

TEST_F(AIDriverTest, AsksToFireOnlyWhileTheTargetIsInRangeAheadAndInSight) {
  Ground(400);
  GameObject* goal = Goal({0, 0, 40});
  goal->AddComponent<BoxCollider>()->Refresh();
  CarController* car = Car("Enemy", {0, 1.2f, 0});
  AIDriver* ai = Driver(car, goal);
  ai->aggression = 0;  // keeps its distance
  ai->launchers = {{0, 60.0f}, {1, 20.0f}};
  std::vector<int> shots;
  ai->onWantsToFire.Subscribe([&](int i) { shots.push_back(i); });
  Seconds(1);
  ASSERT_FALSE(shots.empty());
  EXPECT_EQ(std::count(shots.begin(), shots.end(), 1), 0);  // the short launcher is out of range
  shots.clear();
  GameObject* wall = Block("Wall", {0, 1.5f, 12}, {10, 3, 1});  // blocks the view
  Seconds(0.5f);
  shots.clear();
  Seconds(1);
  EXPECT_TRUE(shots.empty());
  wall->SetActive(false);
  goal->transform().SetPosition({-60, 0, 0});  // in range, but off to the side: it must turn first
  Seconds(0.3f);
  shots.clear();
  Seconds(0.1f);
  EXPECT_TRUE(shots.empty());
}

TEST_F(AIDriverTest, FlippedCarIsPutBackOnItsWheels) {
  Ground(400);
  GameObject* goal = Goal({0, 0, 60});
  CarController* car = Car("Enemy", {0, 1.5f, 0});
  car->transform().SetEulerAngles({0, 0, 180});  // on its roof
  AIDriver* ai = Driver(car, goal);
  Seconds(5);
  EXPECT_GE(ai->recoveries(), 1);
  EXPECT_GT(car->transform().up().y, 0.9f);
  Seconds(4);
  EXPECT_LT(glm::length(car->transform().position() - goal->transform().position()), 40.0f);
}

TEST_F(AIDriverTest, BacksOutWhenStuckAgainstAWall) {
  Ground(400);
  GameObject* goal = Goal({0, 0, 60});
  Block("Wall", {0, 1.5f, 3.5f}, {30, 3, 1});
  CarController* car = Car("Enemy", {0, 1.2f, 0});
  AIDriver* ai = Driver(car, goal);
  ai->repathInterval = 100;  // keeps its first, straight path: it must find its own way out
  Seconds(7);
  EXPECT_GE(ai->recoveries(), 1);
}

// Two worlds with the same seed and the same inputs end with the same positions, to the bit.
TEST(VehicleReplay, SameSeedAndInputsGiveTheSamePositionsAfterTenSeconds) {
  auto run = [] {
    RunOptions o;
    o.seed = 42;
    World world(o);
    PhysicsSystem::Of(world);
    GameObject* g = world.CreateObject("Ground");
    g->transform().SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->size = {400, 1, 400};
    g->GetComponent<BoxCollider>()->Refresh();
    GameObject* w = world.CreateObject("Wall");
    w->transform().SetPosition({0, 1.5f, 20});
    w->AddComponent<BoxCollider>()->size = {30, 3, 3};
    w->GetComponent<BoxCollider>()->Refresh();
    GameObject* goal = world.CreateObject("Goal");
    goal->transform().SetPosition({5, 0, 60});
    goal->tag = "Player";
    std::vector<GameObject*> cars;
    for (int i = 0; i < 4; ++i) {
      GameObject* car = world.CreateObject("Car" + std::to_string(i));
      car->transform().SetPosition({-12.0f + 8 * i, 1.2f, -20});
      auto* rb = car->AddComponent<RigidBody>();
      rb->mass = 1200;
      rb->centerOfMass = {0, -0.25f, 0};
      car->AddComponent<BoxCollider>()->size = {1.8f, 0.7f, 4.2f};
      car->GetComponent<BoxCollider>()->center = {0, 0.35f, 0};
      car->GetComponent<BoxCollider>()->Refresh();
      car->AddComponent<CarController>();
      car->AddComponent<AIDriver>()->aggression = 0.9f;
      cars.push_back(car);
    }
    for (int f = 0; f < 600; ++f) world.Frame(1.0 / 60.0);
    std::vector<glm::vec3> out;
    for (GameObject* c : cars) out.push_back(c->transform().position());
    return out;
  };
  auto a = run();
  auto b = run();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x);
    EXPECT_EQ(a[i].y, b[i].y);
    EXPECT_EQ(a[i].z, b[i].z);
  }
  EXPECT_GT(glm::length(a[0] - glm::vec3(-12, 0.7f, -20)), 10.0f);  // and they did drive
}
