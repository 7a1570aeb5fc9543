// Level-editing aids: the position marker shown only with the debugging aids on, the mouse drag of
// physics objects, and the tag clearer.
#include <gtest/gtest.h>

#include "ambient/editing_aids.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/render/mesh_renderer.h"

using namespace ramblast;

namespace {

// Tests aids that help while a level is being edited, in worlds with the debugging option on or
// off. The marker tests read the mesh that the gizmo creates. The drag tests feed mouse and key
// events into an input system and run frames so that the component can react, then look at the
// crate's body. The last test watches a tag change in the first frame.
rb::RunOptions WithDebugAids(bool on) {
  rb::RunOptions o;
  o.debugAids = on;
  return o;
}

TEST(PlayerPositionGizmos, NoMarkerInPlayAMarkerOfItsRadiusAndColourInDebuggingRuns) {
  {
    rb::World w;
    auto* g = w.CreateObject("Spawn")->AddComponent<PlayerPositionGizmos>();
    w.Frame(1.0 / 60);
    EXPECT_EQ(g->marker(), nullptr);
    EXPECT_EQ(g->gameObject()->transform().childCount(), 0);
  }
  rb::World w(WithDebugAids(true));
  auto* g = w.CreateObject("Spawn")->AddComponent<PlayerPositionGizmos>();
  w.Frame(1.0 / 60);
  ASSERT_NE(g->marker(), nullptr);
  auto* r = g->marker()->GetComponent<rb::MeshRenderer>();
  EXPECT_EQ(r->size, glm::vec3(1.0f));
  EXPECT_EQ(r->material.color, glm::vec4(0, 1, 0.2f, 1));
  EXPECT_FALSE(r->castShadows);
  g->m_GroupRadius = 2;
  w.Frame(1.0 / 60);
  // The mesh size is the diameter: radius 2 gives 4. The radius is read again after creation, so a
  // later change still reaches the marker.
  EXPECT_EQ(r->size, glm::vec3(4.0f));
}

// A crate one unit above the ground, ten in front of a camera looking along +z, under a 1280 × 720 mouse.
struct Bench {
  rb::World world;
  rb::InputSystem* input;
  rb::Camera* cam;
  rb::GameObject* crate;
  Nl_DragObject* drag;
  explicit Bench(bool debugAids) : world(WithDebugAids(debugAids)) {
    input = static_cast<rb::InputSystem*>(world.AddSystem(std::make_unique<rb::InputSystem>(world), 10));
    rb::PhysicsSystem::Of(world);
    rb::GameObject* c = world.CreateObject("Camera");
    c->tag = "MainCamera";
    c->transform().SetPosition({0, 1, -10});
    cam = c->AddComponent<rb::Camera>();
    crate = world.CreateObject("Crate");
    crate->transform().SetPosition({0, 1, 0});
    crate->AddComponent<rb::BoxCollider>()->Refresh();
    crate->AddComponent<rb::RigidBody>();
    drag = crate->AddComponent<Nl_DragObject>();
    // The middle of the 1280 × 720 picture. Camera and crate share x = 0 and y = 1, so the pointer
    // lies on the crate from the start.
    input->InjectMouseMove({640, 360});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(0.02);
  }
  rb::RigidBody* body() const { return crate->GetComponent<rb::RigidBody>(); }
};

TEST(Nl_DragObject, AltAndTheRightButtonCarryTheBodyUnderTheMouseUntilLetGo) {
  Bench b(true);
  b.Frames(1);
  EXPECT_EQ(Nl_DragObject::Cam.get(), b.cam);  // a debugging run supplies the camera that draws
  b.input->InjectKey(rb::Key::LeftAlt, true);
  b.input->InjectMouseButton(rb::MouseButton::Right, true);
  b.Frames(1);
  ASSERT_TRUE(b.drag->isTaken);
  // The depth kept for the whole drag: the camera is at z = -10 and the crate at 0.
  EXPECT_NEAR(b.drag->distanceZ, 10, 1e-3);
  EXPECT_FALSE(b.body()->useGravity);
  EXPECT_TRUE(b.body()->freezeRotation);
  // Alt is needed to take hold, not to keep hold; from here the right button alone carries the
  // crate.
  b.input->InjectKey(rb::Key::LeftAlt, false);
  b.input->InjectMouseMove({640 + 180, 360});  // an eighth of the picture's width to the right
  b.Frames(30);
  glm::vec3 p = b.crate->transform().position();
  // Half the picture's width at depth 10, for a vertical view of 60 degrees: 10 × 0.577 × 16/9 ≈
  // 10.26. The pointer is 180 of 640 pixels from the middle, so x should be about 2.89.
  float halfWidth = 10 * std::tan(glm::radians(30.0f)) * 16.0f / 9.0f;
  EXPECT_NEAR(p.x, halfWidth * 180 / 640, 0.02);
  EXPECT_NEAR(p.y, 1, 0.02);  // held against gravity
  EXPECT_NEAR(p.z, 0, 0.02);  // at its depth
  b.input->InjectMouseButton(rb::MouseButton::Right, false);
  b.Frames(1);
  EXPECT_FALSE(b.drag->isTaken);
  EXPECT_TRUE(b.body()->useGravity);
  EXPECT_FALSE(b.body()->freezeRotation);
  // Gravity is back, and 0.6 s of falling must take the crate from y = 1 to below 0.5. A body
  // still held would stay at 1.
  b.Frames(30);
  EXPECT_LT(b.crate->transform().position().y, 0.5f);  // falls again
}

TEST(Nl_DragObject, NeedsAltAndThePointerOnTheObject) {
  Bench b(true);
  b.Frames(1);
  b.input->InjectMouseButton(rb::MouseButton::Right, true);  // no Alt
  b.Frames(1);
  EXPECT_FALSE(b.drag->isTaken);
  // The button has to come up first so that the later press counts as a new one. In that second
  // attempt Alt is already down a frame earlier, which leaves the pointer's place as the one
  // condition not met.
  b.input->InjectMouseButton(rb::MouseButton::Right, false);
  b.input->InjectMouseMove({100, 100});  // beside the crate
  b.input->InjectKey(rb::Key::LeftAlt, true);
  b.Frames(1);
  b.input->InjectMouseButton(rb::MouseButton::Right, true);
  b.Frames(1);
  EXPECT_FALSE(b.drag->isTaken);
}

TEST(Nl_DragObject, WithoutACameraInPlayNothingHappens) {
  Bench b(false);
  // Cam is static and could still hold what an earlier test in the same process put there. The
  // bench does have a camera, but without the debugging aids the component does not pick it up.
  Nl_DragObject::Cam.reset();
  b.input->InjectKey(rb::Key::LeftAlt, true);
  b.input->InjectMouseButton(rb::MouseButton::Right, true);
  b.Frames(2);
  EXPECT_EQ(Nl_DragObject::Cam.get(), nullptr);
  EXPECT_FALSE(b.drag->isTaken);
}

TEST(TestScript, ClearsItsObjectsTagBeforeItsFirstFrame) {
  rb::World w;
  rb::GameObject* o = w.CreateObject("Dummy");
  o->tag = "Player";
  o->AddComponent<TestScript>();
  EXPECT_EQ(o->tag, "Player");
  w.Frame(1.0 / 60);
  // The tag changes during the first frame, not when the component is added. It becomes another
  // text rather than an empty one, and the lookup by tag follows at once.
  EXPECT_EQ(o->tag, "Untaggeg");
  EXPECT_EQ(w.FindWithTag("Player"), nullptr);
}

}  // namespace
