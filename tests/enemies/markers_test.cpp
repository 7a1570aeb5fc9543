// The markers over the live enemies: one per enemy of the registry's list, gone when it dies; over an
// enemy in view a chevron and a health bar, for one out of view an arrow at the edge pointing its way.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/enemy_markers.h"
#include "enemies_test_support.h"
#include "level/game_objects_container.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/weapons/damage.h"

namespace ramblast::test {
namespace {

struct MarkersTest : EnemiesTest {
  EnemyMarkers* markers = nullptr;
  static constexpr glm::vec2 kCanvas{1280, 720};

  void SetUp() override {
    EnemiesTest::SetUp();
    rb::GameObject* eye = world().CreateObject("Eye");
    eye->tag = "MainCamera";
    eye->AddComponent<rb::Camera>()->depth = 100;  // drawn over any camera of the fixture scene
    rb::GameObject* layer = world().CreateObject("Enemy Markers");
    layer->AddComponent<rb::ui::Canvas>();
    markers = layer->AddComponent<EnemyMarkers>();
  }
  // An enemy with 100 hit points at a place in front of (+z) or around the camera at the origin.
  rb::DamageComponent* Enemy(const std::string& name, glm::vec3 at) {
    rb::GameObject* e = world().CreateObject(name);
    e->tag = "Enemy";
    e->transform().SetPosition(at);
    auto* d = e->AddComponent<rb::DamageComponent>();
    d->removeOnDeath = false;
    registry().enemiesCarContainer.emplace_back(e);
    return d;
  }
  float ArrowDegrees(const EnemyMarkers::Marker& m) {
    const glm::quat q = m.arrow->transform().localRotation();
    return 2.0f * std::atan2(q.z, q.w) * 180.0f / 3.14159265f;
  }
};

TEST_F(MarkersTest, EachLiveEnemyHasAMarkerThatGoesWhenItDiesOrLeavesTheList) {
  rb::DamageComponent* a = Enemy("A", {0, 0, 30});
  rb::DamageComponent* b = Enemy("B", {5, 0, 40});
  Frames(1);
  ASSERT_EQ(markers->markers().size(), 2u);
  ASSERT_NE(markers->MarkerOf(a->gameObject()), nullptr);
  ASSERT_NE(markers->MarkerOf(b->gameObject()), nullptr);
  rb::Ref<rb::GameObject> over(markers->MarkerOf(a->gameObject())->over.get());

  a->Die();  // still listed this frame: a dead enemy shows no marker anyway
  Frames(1);
  EXPECT_EQ(markers->MarkerOf(a->gameObject()), nullptr);
  EXPECT_FALSE(over) << "its marker objects are removed";
  EXPECT_EQ(markers->markers().size(), 1u);

  registry().enemiesCarContainer.clear();
  Frames(1);
  EXPECT_TRUE(markers->markers().empty());
}

TEST_F(MarkersTest, TheBarShowsTheEnemysShareOfHitPoints) {
  rb::DamageComponent* a = Enemy("A", {0, 0, 30});
  a->ApplyDamage(30);
  Frames(1);
  const EnemyMarkers::Marker* m = markers->MarkerOf(a->gameObject());
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->over->activeSelf());
  EXPECT_FALSE(m->arrow->activeSelf());
  EXPECT_NEAR(m->fill->GetFillAmount(), 0.7f, 1e-4);
}

// The camera sits at the origin looking along +z; the arrow points along its turn (0° right, 90° up).
TEST_F(MarkersTest, AnEnemyOutOfViewGetsAnArrowAtTheEdgePointingItsWay) {
  struct Case {
    const char* where;
    glm::vec3 at;
    bool inView;
    float degrees;   // of the arrow
    glm::vec2 edge;  // which edge: -1 left/bottom, 1 right/top, 0 either
  };
  const Case cases[] = {
      {"ahead", {0, 0, 40}, true, 0, {0, 0}},
      {"far to the right", {80, 0, 20}, false, 0, {1, 0}},
      {"far to the left", {-80, 0, 20}, false, 180, {-1, 0}},
      {"straight behind", {0, 0, -30}, false, -90, {0, -1}},
      {"behind on the right", {30, 0, -30}, false, -45, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    rb::DamageComponent* e = Enemy(c.where, c.at);
    Frames(1);
    const EnemyMarkers::Marker* m = markers->MarkerOf(e->gameObject());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->over->activeSelf(), c.inView);
    EXPECT_EQ(m->arrow->activeSelf(), !c.inView);
    if (!c.inView) {
      EXPECT_NEAR(std::remainder(ArrowDegrees(*m) - c.degrees, 360.0f), 0, 6);
      const glm::vec2 p = m->arrow->GetComponent<rb::ui::RectTransform>()->anchoredPosition;
      const float margin = markers->edgeMargin;
      EXPECT_GE(p.x, margin - 0.5f);
      EXPECT_LE(p.x, kCanvas.x - margin + 0.5f);
      EXPECT_GE(p.y, margin - 0.5f);
      EXPECT_LE(p.y, kCanvas.y - margin + 0.5f);
      if (c.edge.x > 0) { EXPECT_NEAR(p.x, kCanvas.x - margin, 0.5f); }
      if (c.edge.x < 0) { EXPECT_NEAR(p.x, margin, 0.5f); }
      if (c.edge.y < 0) { EXPECT_NEAR(p.y, margin, 0.5f); }
    }
    registry().enemiesCarContainer.clear();
    Frames(1);
  }
}

}  // namespace
}  // namespace ramblast::test
