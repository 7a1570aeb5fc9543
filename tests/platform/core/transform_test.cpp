// Poses, axes, Euler angles and parenting.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "support/error_lines.h"

using namespace rb;

namespace {
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, YawTurnsForwardTowardsRightAndEulerAnglesRoundTrip) {
  World w;
  Transform& t = w.CreateObject("t")->transform();
  t.SetEulerAngles({0, 90, 0});
  ExpectNear(t.forward(), {1, 0, 0});
  ExpectNear(t.right(), {0, 0, -1});
  ExpectNear(t.up(), {0, 1, 0});
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 200, 5), glm::vec3(0, 0, 270), glm::vec3(45, 0, 0)}) {
    t.SetEulerAngles(e);
    ExpectNear(t.eulerAngles(), e, 1e-2f);
  }
  t.SetEulerAngles({-90, 0, 0});  // pitch up: forward points up
  ExpectNear(t.forward(), {0, 1, 0});
}

TEST(Transform, ChildFollowsParentAndSetParentKeepsTheWorldPose) {
  rb::test::ExpectErrorLine("cannot move 'c' under its own descendant");
  World w;
  GameObject* parent = w.CreateObject("p");
  GameObject* child = w.CreateObject("c", parent);
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  child->transform().SetLocalPosition({0, 0, 2});
  ExpectNear(child->transform().position(), {12, 0, 0});
  ExpectNear(child->transform().forward(), {1, 0, 0});
  child->SetParent(nullptr);
  ExpectNear(child->transform().position(), {12, 0, 0});
  ExpectNear(child->transform().forward(), {1, 0, 0});
  child->SetParent(parent, false);  // keep the local pose instead
  ExpectNear(child->transform().position(), {10, 0, -12});  // local (12, 0, 0) turned by the parent's yaw
  child->SetParent(child);  // refused, not a loop
  EXPECT_EQ(child->parent(), parent);
}

TEST(Transform, LookAtRotateAndInversePoints) {
  World w;
  Transform& t = w.CreateObject("t")->transform();
  t.SetPosition({1, 0, 1});
  t.LookAt({1, 0, 11});
  ExpectNear(t.forward(), {0, 0, 1});
  t.LookAt({11, 0, 1});
  ExpectNear(t.forward(), {1, 0, 0});
  t.LookAt({1, 5, 1});  // straight up still gives a valid rotation
  ExpectNear(t.forward(), {0, 1, 0});
  t.SetRotation(glm::quat(1, 0, 0, 0));
  t.Rotate(glm::vec3(0, 1, 0), 180);
  ExpectNear(t.forward(), {0, 0, -1});
  t.SetLocalScale({2, 2, 2});
  glm::vec3 p = t.TransformPoint({1, 2, 3});
  ExpectNear(t.InverseTransformPoint(p), {1, 2, 3});
}

namespace {
using Chain = std::array<GameObject*, 4>;  // a top, its child, a grandchild, and another top

Chain MakeChain(World& w, const std::string& name) {
  GameObject* a = w.CreateObject(name + " a");
  GameObject* b = w.CreateObject(name + " b", a);
  GameObject* c = w.CreateObject(name + " c", b);
  GameObject* d = w.CreateObject(name + " d");
  return Chain{a, b, c, d};
}

// Every kind of change that moves objects in the world, one after another.
const std::vector<std::function<void(const Chain&)>>& Moves() {
  static const std::vector<std::function<void(const Chain&)>> moves = {
      [](const Chain& c) { c[2]->transform().SetLocalPosition({1, 2, 3}); },
      [](const Chain& c) { c[1]->transform().SetLocalEulerAngles({0, 30, 0}); },
      [](const Chain& c) { c[0]->transform().SetLocalScale({2, 1, 2}); },
      [](const Chain& c) { c[0]->transform().SetPosition({5, 0, -3}); },
      [](const Chain& c) { c[1]->transform().Rotate({10, 0, 5}); },
      [](const Chain& c) { c[2]->transform().SetRotation(glm::quat(0.9f, 0.1f, 0.3f, 0.2f)); },
      [](const Chain& c) { c[0]->transform().Rotate({0, 1, 0}, 40); },
      [](const Chain& c) { c[3]->transform().SetPosition({0, 7, 0}); },
      [](const Chain& c) { c[1]->SetParent(c[3], false); },
      [](const Chain& c) { c[3]->transform().Translate({1, 0, 0}); },
      [](const Chain& c) { c[1]->SetParent(c[0], true); },
      [](const Chain& c) { c[2]->SetParent(nullptr); },
      [](const Chain& c) { c[2]->SetParent(c[1]); },
      [](const Chain& c) { c[0]->transform().LookAt({3, 3, 3}); },
  };
  return moves;
}
}  // namespace

// World figures below a parent are remembered between questions; after every way of moving an ancestor,
// the object itself, or moving it under another parent, they are those of a hierarchy built afresh by the
// same moves and asked only at the end, to the bit.
TEST(Transform, RememberedWorldPosesFollowEveryChangeAboveAndBelow) {
  World w;
  auto chain = [&](const std::string& name) { return MakeChain(w, name); };
  const auto& moves = Moves();
  const Chain kept = chain("kept");
  auto ask = [](const Chain& c) {  // everything that can be remembered
    for (GameObject* o : c) {
      (void)o->transform().position();
      (void)o->transform().rotation();
      (void)o->transform().lossyScale();
      (void)o->transform().localToWorldMatrix();
    }
  };
  for (size_t m = 0; m < moves.size(); ++m) {
    moves[m](kept);
    ask(kept);
    const Chain fresh = chain("fresh " + std::to_string(m));
    for (size_t k = 0; k <= m; ++k) moves[k](fresh);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << "after move " << m << ", object " << i);
      EXPECT_EQ(kept[i]->transform().position(), fresh[i]->transform().position());
      EXPECT_EQ(kept[i]->transform().rotation(), fresh[i]->transform().rotation());
      EXPECT_EQ(kept[i]->transform().lossyScale(), fresh[i]->transform().lossyScale());
      EXPECT_EQ(kept[i]->transform().localToWorldMatrix(), fresh[i]->transform().localToWorldMatrix());
    }
  }
}

TEST(Random, SameSeedSameNumbersAndRangesHoldTheirEnds) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Int(1000), b.Int(1000));
  Random r(7);
  bool lo = false, hi = false;
  for (int i = 0; i < 20000; ++i) {
    int v = r.Range(0, 3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
    float f = r.Range(2.0f, 2.0f);
    EXPECT_EQ(f, 2.0f);
    float g = r.Range(-1.0f, 1.0f);
    EXPECT_GE(g, -1.0f);
    EXPECT_LE(g, 1.0f);
    lo |= v == 0;
    hi |= v == 2;
    glm::vec2 c = r.InsideUnitCircle();
    EXPECT_LE(c.x * c.x + c.y * c.y, 1.0f + 1e-5f);
  }
  EXPECT_TRUE(lo && hi);
  EXPECT_EQ(r.Int(0), 0);
}

// The physics step skips reading the poses of objects whose change count has not moved since their pose
// was last read: every change that moves an object in the world must count, however far above it.
TEST(Transform, EveryChangeThatMovesAnObjectInTheWorldCountsForIt) {
  // Asking every object of the chain, or only the grandchild and the other top (whose ancestors then
  // remember nothing of their own).
  for (const std::array<bool, 4> asked : {std::array<bool, 4>{true, true, true, true}, {false, false, true, true}}) {
    World w;
    const Chain c = MakeChain(w, "counted");
    struct Seen {
      glm::vec3 position, scale;
      glm::quat rotation;
      uint32_t changes;
    };
    auto look = [&] {
      std::array<Seen, 4> seen{};
      for (int i = 0; i < 4; ++i) {
        const Transform& t = c[i]->transform();
        if (asked[i]) seen[i] = {t.position(), t.lossyScale(), t.rotation(), t.poseChanges()};
      }
      return seen;
    };
    for (size_t m = 0; m < Moves().size(); ++m) {
      const std::array<Seen, 4> before = look();
      Moves()[m](c);
      const std::array<Seen, 4> after = look();
      for (int i = 0; i < 4; ++i) {
        if (!asked[i]) continue;
        SCOPED_TRACE(testing::Message() << "move " << m << ", object " << i << (asked[0] ? "" : ", ancestors not asked"));
        const bool moved = after[i].position != before[i].position || after[i].rotation != before[i].rotation ||
                           after[i].scale != before[i].scale;
        if (moved) { EXPECT_NE(after[i].changes, before[i].changes); }
      }
    }
    // Reading poses is no change.
    const std::array<Seen, 4> once = look(), twice = look();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(once[i].changes, twice[i].changes);
  }
}
