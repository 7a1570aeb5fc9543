// Driving on flat ground: acceleration, top speed, braking, steering, nitro, dents and repair.
#include <glm/geometric.hpp>

#include "vehicle_fixture.h"

using namespace rb;
using rb::test::VehicleTest;

TEST_F(VehicleTest, CarSettlesOnItsWheelsAndStaysPut) {
  Ground();
  CarController* car = Car("Car", {0, 1.2f, 0});
  Seconds(3);
  EXPECT_EQ(car->wheelsOnGround(), 4);
  EXPECT_LT(car->speed(), 0.5f);
  EXPECT_GT(car->transform().position().y, 0.2f);  // on its suspension, not on its belly
  EXPECT_GT(glm::dot(car->transform().up(), glm::vec3(0, 1, 0)), 0.99f);
}

TEST_F(VehicleTest, WheelModelsFollowTheWheelsWithoutHidingTheirGroundContact) {
  Ground();
  CarController* car = Car("Car", {0, 1.2f, 0});
  for (int i = 0; i < 4; ++i) car->wheelModels.push_back(world.CreateObject("Wheel " + std::to_string(i), car->gameObject()));
  Seconds(3);
  EXPECT_EQ(car->wheelsOnGround(), 4);
  EXPECT_LT(car->wheelModels[0]->transform().position().y, car->transform().position().y + 0.5f);
}

TEST_F(VehicleTest, FullThrottleReachesAPlausibleTopSpeedAndBrakingStopsTheCar) {
  Ground(2000);
  CarController* car = Car("Car", {0, 1.2f, -900});
  car->maxSpeed = 150;
  Seconds(1);
  car->controls.throttle = 1;
  Seconds(3);
  float after3 = car->speed();
  Seconds(22);
  float top = car->speed();
  EXPECT_GT(after3, 25.0f);    // a real car, not a rocket and not a snail
  EXPECT_LT(after3, 140.0f);
  EXPECT_GT(top, 120.0f);
  EXPECT_LT(top, 160.0f);      // the limit holds
  EXPECT_GT(car->forwardSpeed(), 0.0f);
  EXPECT_LT(std::abs(car->transform().position().x), 12.0f);  // and it went straight (within 1° over 800 m)

  car->controls.throttle = 0;
  car->controls.brake = 1;
  glm::vec3 start = car->transform().position();
  float seconds = 0;
  while (car->forwardSpeed() > 1.0f && seconds < 15) {
    Seconds(0.1f);
    seconds += 0.1f;
  }
  EXPECT_LT(seconds, 8.0f);
  float distance = glm::length(car->transform().position() - start);
  EXPECT_GT(distance, 20.0f);   // from ~140 km/h: tyres have limits
  EXPECT_LT(distance, 150.0f);
  car->controls.brake = 0;
  Seconds(2);
  EXPECT_LT(car->speed(), 2.0f);  // and it stays stopped
}

TEST_F(VehicleTest, BrakeHeldAtAStandstillReversesWithinItsLimit) {
  Ground();
  CarController* car = Car("Car", {0, 1.2f, 0});
  car->maxReverseSpeed = 30;
  Seconds(1);
  car->controls.brake = 1;
  Seconds(8);
  EXPECT_LT(car->forwardSpeed(), -10.0f);
  EXPECT_GT(car->forwardSpeed(), -33.0f);
  EXPECT_LT(car->transform().position().z, -5.0f);
}

TEST_F(VehicleTest, PositiveSteerTurnsRight) {
  Ground();
  CarController* car = Car("Car", {0, 1.2f, 0});
  Seconds(1);
  car->controls.throttle = 0.6f;
  car->controls.steer = 1;
  Seconds(3);
  EXPECT_GT(car->transform().position().x, 2.0f);
  EXPECT_GT(car->steerAngle(), 0.0f);
  EXPECT_GT(car->transform().forward().x, 0.3f);
}

TEST_F(VehicleTest, NitroDrainsOnlyWithBoostAndThrottleAboveFiveAndRecoversWithoutBoost) {
  Ground(2000);
  CarController* car = Car("Car", {0, 1.2f, -900});
  car->nitroDrainPerSecond = 20;
  car->nitroRecoverPerSecond = 2;
  Seconds(1);
  struct Step { float throttle; bool boost; float seconds; float gaugeAfter; };
  const Step steps[] = {
      {0, true, 1, 100},     // boost without throttle: nothing
      {1, true, 2, 60},      // both: 20 per second
      {1, false, 1, 62},     // throttle alone: recovers 2 per second
      {0, true, 1, 62},      // boost held alone: neither drains nor recovers
      {1, true, 3, 2},       // drains to just below 5 and stops there
  };
  car->nitroGauge = 100;
  for (const Step& s : steps) {
    car->controls.throttle = s.throttle;
    car->controls.boost = s.boost;
    Seconds(s.seconds);
    if (s.gaugeAfter >= 5) {
      EXPECT_NEAR(car->nitroGauge, s.gaugeAfter, 0.5f) << s.seconds;
    } else {
      EXPECT_LE(car->nitroGauge, 5.0f);
    }
  }
  EXPECT_GT(car->nitroGauge, 4.0f);  // the last step it could take left it just under 5
  EXPECT_FALSE(car->boosting());
}

TEST_F(VehicleTest, BoostMakesTheCarFaster) {
  Ground(2000);
  CarController* plain = Car("Plain", {-10, 1.2f, -900});
  CarController* boosted = Car("Boosted", {10, 1.2f, -900});
  boosted->nitroDrainPerSecond = 1;
  Seconds(1);
  for (CarController* c : {plain, boosted}) c->controls.throttle = 1;
  boosted->controls.boost = true;
  Seconds(4);
  EXPECT_GT(boosted->speed(), plain->speed() * 1.15f);
}

TEST_F(VehicleTest, HardHitDentsTheBodyMeshAndRepairRestoresIt) {
  Ground();
  CarController* car = Car("Car", {0, 1.2f, 0});
  Seconds(1);
  MeshRenderer* body = car->GetComponentInChildren<MeshRenderer>();
  std::vector<glm::vec3> before = body->mesh()->positions;
  uint64_t version = body->mesh()->version();

  // A heavy block slams into the left side.
  GameObject* ram = world.CreateObject("Ram");
  ram->transform().SetPosition({-6, 0.8f, 0});
  auto* rb = ram->AddComponent<RigidBody>();
  rb->mass = 2000;
  auto* box = ram->AddComponent<BoxCollider>();
  box->size = {1, 1, 1};
  box->Refresh();
  Seconds(0.05f);
  rb->SetVelocity({25, 0, 0});
  Seconds(1);
  EXPECT_GE(car->dents(), 1);
  EXPECT_GT(car->dentDepth(), 0.01f);
  EXPECT_LE(car->dentDepth(), car->maxDent + 1e-4f);
  ASSERT_TRUE(body->hasOwnMesh());
  EXPECT_GT(body->mesh()->version(), version);  // the renderer uploads it again
  std::vector<glm::vec3> dented = body->mesh()->positions;

  car->repairRequested = true;
  Seconds(0.05f);
  EXPECT_FALSE(car->repairRequested);
  EXPECT_EQ(car->dents(), 0);
  EXPECT_FLOAT_EQ(car->dentDepth(), 0.0f);
  // Repaired: the shape is the undamaged one (the body may have gained vertices for the dent to bend).
  const auto& repaired = body->mesh()->positions;
  ASSERT_EQ(repaired.size(), dented.size());
  ASSERT_GE(repaired.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), repaired.begin()));
  // The dent was on the left: only vertices on the -X side had moved.
  int moved = 0;
  for (size_t i = 0; i < repaired.size(); ++i)
    if (glm::length(dented[i] - repaired[i]) > 1e-4f) {
      ++moved;
      EXPECT_LT(repaired[i].x, 0.0f);
    }
  EXPECT_GT(moved, 0);
}

TEST_F(VehicleTest, SoftTouchLeavesNoDent) {
  Ground();
  CarController* car = Car("Car", {0, 1.2f, 0});
  Seconds(1);
  car->controls.throttle = 0.1f;  // creeping into the wall
  Block("Wall", {0, 1, 5}, {6, 2, 1});
  Seconds(3);
  EXPECT_EQ(car->dents(), 0);
}

TEST_F(VehicleTest, ExtensionPointsRunEveryStepAndFrameAfterTheCarsOwnWork) {
  struct GameCar : CarController {
    int steps = 0, frames = 0;
    float throttleSeen = -1;
    void AfterDriveStep() override {
      ++steps;
      throttleSeen = controls.throttle;
    }
    void AfterFrameUpdate() override { ++frames; }
  };
  Ground();
  auto* car = Car<GameCar>("Car", {0, 1.2f, 0});
  int events = 0;
  car->onDriveStep.Subscribe([&](CarController&) { ++events; });
  car->controls.throttle = 0.5f;
  Seconds(1);
  EXPECT_EQ(car->steps, 50);
  EXPECT_EQ(events, 50);
  EXPECT_EQ(car->frames, 60);
  EXPECT_FLOAT_EQ(car->throttleSeen, 0.5f);
}

TEST_F(VehicleTest, PlayerTaggedCarBecomesTheActivePlayerUntilDestroyed) {
  Ground();
  CarController* enemy = Car("Enemy", {10, 1.2f, 0});
  enemy->gameObject()->tag = "Enemy";
  CarController* player = Car("Player", {0, 1.2f, 0});
  player->gameObject()->tag = "Player";
  Seconds(0.1f);
  EXPECT_EQ(CarController::ActivePlayer(), player);
  world.Destroy(player->gameObject());
  Seconds(0.1f);
  EXPECT_EQ(CarController::ActivePlayer(), nullptr);
}

TEST_F(VehicleTest, HiddenCarLeavesTheWorldAndDrivesAgainWhenShown) {
  Ground();
  CarController* car = Car("Car", {0, 1.2f, 0});
  Seconds(1);
  car->gameObject()->SetActive(false);
  Seconds(1);
  car->gameObject()->SetActive(true);
  car->controls.throttle = 1;
  Seconds(2);
  EXPECT_EQ(car->wheelsOnGround(), 4);
  EXPECT_GT(car->speed(), 15.0f);
}

// A hard hit reported by the physics step is only noted; the frame's Update bends the body. Cars of one
// model are subdivided once and share the result: a car dented from the shared copy ends exactly as one
// subdivided afresh. A repair also drops dents still waiting.
TEST_F(VehicleTest, HitsAreBentInTheFrameAndCarsOfOneModelDentAlike) {
  CarController* cars[3];
  for (int i = 0; i < 3; ++i) {
    cars[i] = Car("Car " + std::to_string(i), {16.0f * i, 5, 0});
    cars[i]->GetComponent<RigidBody>()->isKinematic = true;  // held still: the same hit lands alike on each
  }
  world.Frame(1.0 / 60.0);
  MeshRenderer* bodies[3];
  for (int i = 0; i < 3; ++i) bodies[i] = cars[i]->GetComponentInChildren<MeshRenderer>();
  bodies[2]->MakeMeshUnique();  // a mesh of its own already: subdivided afresh, not from the shared copy
  auto hit = [](CarController* car) {
    Collision c;
    c.point = car->transform().position() + glm::vec3(-0.875f, 0.5f, 0.625f);
    c.normal = {1, 0, 0};
    c.impulse = car->dentThreshold + 15000;
    car->OnCollisionEnter(c);
  };
  for (CarController* car : cars) hit(car);
  EXPECT_EQ(cars[0]->dents(), 0);
  EXPECT_EQ(cars[0]->dentDepth(), 0.0f);
  world.Frame(1.0 / 60.0);
  for (CarController* car : cars) {
    EXPECT_EQ(car->dents(), 1);
    EXPECT_GT(car->dentDepth(), 0.1f);
  }
  EXPECT_GT(bodies[0]->mesh()->positions.size(), 24u);  // subdivided
  EXPECT_EQ(bodies[0]->mesh()->positions, bodies[1]->mesh()->positions);
  EXPECT_EQ(bodies[0]->mesh()->positions, bodies[2]->mesh()->positions);
  EXPECT_EQ(bodies[0]->mesh()->indices, bodies[2]->mesh()->indices);
  // A second dent renews only the normals near it; they come out as a whole recalculation makes them.
  Collision again;
  again.point = cars[0]->transform().position() + glm::vec3(-0.875f, 0.25f, -1.25f);
  again.normal = {1, 0, 0};
  again.impulse = cars[0]->dentThreshold + 20000;
  cars[0]->OnCollisionEnter(again);
  world.Frame(1.0 / 60.0);
  EXPECT_EQ(cars[0]->dents(), 2);
  Mesh whole(*bodies[0]->mesh());
  whole.RecalculateNormals();
  EXPECT_EQ(bodies[0]->mesh()->normals, whole.normals);

  hit(cars[0]);
  cars[0]->Repair();
  world.Frame(1.0 / 60.0);
  EXPECT_EQ(cars[0]->dents(), 0);
  EXPECT_EQ(cars[0]->dentDepth(), 0.0f);
}

// Many cars dented in the same frame: the bending is spread over the next frames, and every dent is made.
TEST_F(VehicleTest, APileUpOfDentsIsMadeOverTheNextFrames) {
  std::vector<CarController*> cars;
  for (int i = 0; i < 40; ++i) {
    cars.push_back(Car("Car " + std::to_string(i), {8.0f * i, 5, 0}));
    cars.back()->GetComponent<RigidBody>()->isKinematic = true;
  }
  world.Frame(1.0 / 60.0);
  for (CarController* car : cars)
    for (int k = 0; k < 3; ++k) {
      Collision c;
      c.point = car->transform().position() + glm::vec3(-0.9f, 0.4f, -1.5f + 1.5f * k);
      c.normal = {1, 0, 0};
      c.impulse = car->dentThreshold + 10000;
      car->OnCollisionEnter(c);
    }
  Seconds(1);
  for (CarController* car : cars) EXPECT_EQ(car->dents(), 3) << car->gameObject()->name;
}
