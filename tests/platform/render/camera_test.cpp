// Camera viewports, projection maths and drawing order, with no GL.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "render_test_support.h"

using namespace rb;

namespace rb {
// It sits in the namespace of PixelRect because GoogleTest finds it by argument-dependent lookup;
// elsewhere a failed comparison would print raw bytes instead of the four numbers.
void PrintTo(const PixelRect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace rb

namespace {

struct RectCase {
  const char* what;
  ViewportRect rect;
  int w, h;
  PixelRect expected;
};

TEST(CameraViewport, PixelRectangles) {
  // Edges are rounded, not sizes. In the 1001 by 601 window the left edge is 375.4 and the right
  // 625.6, giving 375 and 626, so the width is 251 although 0.25 * 1001 rounds to 250. Clipping
  // also works on edges: 0.75 to 1.25 of 1000 becomes 750 to 1000. A rectangle with nothing left
  // to draw is all zeros, with no position kept.
  const RectCase cases[] = {
      {"full window", {0, 0, 1, 1}, 1280, 720, {0, 0, 1280, 720}},
      {"cut-scene picture in picture", {0.375f, 0.6f, 0.25f, 0.25f}, 1280, 720, {480, 432, 320, 180}},
      {"odd window size rounds the edges", {0.375f, 0.6f, 0.25f, 0.25f}, 1001, 601, {375, 361, 251, 150}},
      {"hanging over the right edge is clipped", {0.75f, 0, 0.5f, 1}, 1000, 500, {750, 0, 250, 500}},
      {"hanging under the bottom is clipped", {0, -0.5f, 1, 1}, 1000, 500, {0, 0, 1000, 250}},
      {"wholly outside", {1.2f, 0, 0.5f, 1}, 1000, 500, {}},
      {"no width", {0.2f, 0.2f, 0, 0.5f}, 1000, 500, {}},
      {"negative height", {0.2f, 0.5f, 0.5f, -0.3f}, 1000, 500, {}},
      {"no window", {0, 0, 1, 1}, 0, 0, {}},
  };
  World world;
  auto* cam = world.CreateObject("cam")->AddComponent<Camera>();
  for (const RectCase& c : cases) {
    cam->SetRect(c.rect);
    EXPECT_EQ(cam->PixelRectIn(c.w, c.h), c.expected) << c.what;
  }
}

TEST(CameraViewport, RectanglesThatMeetLeaveNoGapOrOverlap) {
  World world;
  auto* left = world.CreateObject("l")->AddComponent<Camera>();
  auto* right = world.CreateObject("r")->AddComponent<Camera>();
  // 999 divides evenly by three and the others do not, so the shared edge falls both on a pixel
  // boundary and between two.
  for (int w : {999, 1000, 1001, 1279}) {
    left->SetRect(0, 0, 1.0f / 3, 1);
    right->SetRect(1.0f / 3, 0, 2.0f / 3, 1);
    PixelRect a = left->PixelRectIn(w, 100), b = right->PixelRectIn(w, 100);
    // Both cameras round the same edge, so they agree on its pixel. Rounding each width separately
    // could leave a column uncovered or drawn twice.
    EXPECT_EQ(a.x + a.width, b.x) << w;
    EXPECT_EQ(b.x + b.width, w) << w;
  }
}

TEST(CameraViewport, AspectIsThatOfThePixelsCovered) {
  World world;
  auto* cam = world.CreateObject("cam")->AddComponent<Camera>();
  cam->SetRect(0.375f, 0.6f, 0.25f, 0.25f);
  EXPECT_FLOAT_EQ(cam->AspectIn(1280, 720), 320.0f / 180.0f);
  cam->SetRect(0, 0, 0, 0);
  // An empty rectangle has no aspect of its own; 1 stands in for 0 / 0, so a projection built from
  // it stays finite.
  EXPECT_FLOAT_EQ(cam->AspectIn(1280, 720), 1.0f);
}

// The camera is moved and turned about two axes, so a mistake in the order of rotation or a
// missing offset shows up, which it might not at the origin.
struct CameraMathsTest : ::testing::Test {
  World world;
  Camera* cam = nullptr;
  void SetUp() override {
    GameObject* o = world.CreateObject("cam");
    o->transform().SetPosition({3, 2, -5});
    o->transform().SetEulerAngles({10, 30, 0});
    cam = o->AddComponent<Camera>();
    cam->fieldOfView = 50;
  }
};

TEST_F(CameraMathsTest, PointsAheadRightAndAboveLandWhereTheyShould) {
  const Transform& t = cam->transform();
  const float aspect = 16.0f / 9.0f;
  glm::vec3 ahead = cam->WorldToViewportPoint(t.position() + t.forward() * 10.0f, aspect);
  EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
  EXPECT_NEAR(ahead.y, 0.5f, 1e-4f);
  // The z of a viewport point is the distance along the view direction in world units, not a depth
  // between 0 and 1.
  EXPECT_NEAR(ahead.z, 10.0f, 1e-3f);
  glm::vec3 right = cam->WorldToViewportPoint(t.position() + t.forward() * 10.0f + t.right(), aspect);
  EXPECT_GT(right.x, 0.5f);
  EXPECT_NEAR(right.y, 0.5f, 1e-4f);
  glm::vec3 above = cam->WorldToViewportPoint(t.position() + t.forward() * 10.0f + t.up(), aspect);
  EXPECT_GT(above.y, 0.5f);
  // A negative z is how a caller tells that a point is behind the camera, so x and y are not
  // checked here.
  glm::vec3 behind = cam->WorldToViewportPoint(t.position() - t.forward() * 4.0f, aspect);
  EXPECT_NEAR(behind.z, -4.0f, 1e-3f);
}

TEST_F(CameraMathsTest, TheEdgeOfTheViewIsHalfTheFieldOfViewAway) {
  const Transform& t = cam->transform();
  // Straight up by half the vertical field of view: the top edge of the viewport.
  glm::vec3 dir = t.rotation() * glm::vec3(0, std::tan(glm::radians(25.0f)), 1);
  // The field of view is 50 degrees, so the top edge is 25 degrees up, where y is 1. The factor 7
  // must cancel out in the perspective division, and the aspect affects only the horizontal.
  glm::vec3 top = cam->WorldToViewportPoint(t.position() + dir * 7.0f, 1.5f);
  EXPECT_NEAR(top.y, 1.0f, 1e-4f);
  EXPECT_NEAR(top.x, 0.5f, 1e-4f);
}

TEST_F(CameraMathsTest, ARayThroughAViewportPointComesBackToIt) {
  const float aspect = 4.0f / 3.0f;
  for (glm::vec2 vp : {glm::vec2(0.5f, 0.5f), glm::vec2(0.1f, 0.9f), glm::vec2(0.8f, 0.25f)}) {
    CameraRay ray = cam->ViewportPointToRay(vp, aspect);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The distance of 20 is arbitrary: points along the ray in front of the camera all project to
    // the viewport point it was made from.
    glm::vec3 p = cam->WorldToViewportPoint(ray.origin + ray.direction * 20.0f, aspect);
    EXPECT_NEAR(p.x, vp.x, 1e-4f);
    EXPECT_NEAR(p.y, vp.y, 1e-4f);
  }
}

TEST(CameraOrder, ByDepthThenSceneOrderAndOnlyThoseThatDraw) {
  World world;
  auto make = [&](const char* name, float depth) {
    auto* c = world.CreateObject(name)->AddComponent<Camera>();
    c->depth = depth;
    return c;
  };
  Camera* pip = make("pip", 1);
  Camera* main = make("main", 0);
  Camera* second = make("second", 0);
  Camera* off = make("off", -1);
  Camera* hidden = make("hidden", 2);
  off->SetEnabled(false);
  hidden->gameObject()->SetActive(false);
  // main and second share depth 0 and keep the order they were created in; pip comes last although
  // it was made first. A disabled camera and one on an inactive object are both left out.
  EXPECT_EQ(Camera::DrawOrder(world), (std::vector<Camera*>{main, second, pip}));
  off->SetEnabled(true);
  EXPECT_EQ(Camera::DrawOrder(world).front(), off);
  // Only the tag counts here: an object called "main" that draws at depth 0 is still not the main
  // camera.
  EXPECT_EQ(Camera::Main(world), nullptr);
  second->gameObject()->tag = "MainCamera";
  EXPECT_EQ(Camera::Main(world), second);
}

// Equal depths keep the order of a walk of the scenes (the active one first, each object before its
// children), whatever order the cameras were shown in; a destroyed camera is gone at once.
TEST(CameraOrder, EqualDepthsFollowTheSceneNotTheOrderOfShowing) {
  World world;
  GameObject* a = world.CreateObject("a");
  GameObject* b = world.CreateObject("b");
  GameObject* kept = world.CreateObject("kept");
  world.DontDestroyOnLoad(kept);
  // The cameras are added in an order unlike the expected one, so a list kept in order of
  // registration would fail the first check.
  Camera* keptCam = kept->AddComponent<Camera>();
  GameObject* child = world.CreateObject("child", b);
  Camera* childCam = child->AddComponent<Camera>();
  Camera* bCam = b->AddComponent<Camera>();
  Camera* aCam = a->AddComponent<Camera>();
  EXPECT_EQ(Camera::DrawOrder(world), (std::vector<Camera*>{aCam, bCam, childCam, keptCam}));
  a->SetActive(false);
  a->SetActive(true);
  child->SetParent(nullptr);
  // Without a parent, child becomes the last root of the active scene, which is still after b and
  // before kept, so the order does not change. Hiding and showing a does not move it to the end
  // either.
  EXPECT_EQ(Camera::DrawOrder(world), (std::vector<Camera*>{aCam, bCam, childCam, keptCam}));
  child->SetParent(a);
  EXPECT_EQ(Camera::DrawOrder(world), (std::vector<Camera*>{aCam, childCam, bCam, keptCam}));
  // child is under a by now, so its camera goes as well, and neither aCam nor childCam may be used
  // after this.
  world.DestroyImmediate(a);
  EXPECT_EQ(Camera::DrawOrder(world), (std::vector<Camera*>{bCam, keptCam}));
}

TEST(CameraContent, FieldsAndClearFlagsByName) {
  test::ScratchContent content("camera");
  ContentLibrary lib(content.root());
  nlohmann::json scene = {{"objects",
                           {{{"name", "Cam"},
                             {"behaviours",
                              {{{"type", "Camera"}, {"fieldOfView", 40}, {"rect", {0.375, 0.6, 0.25, 0.25}},
                                {"depth", 2}, {"clearFlags", "Depth"}, {"backgroundColor", {0, 0, 0, 1}}}}}}}}};
  auto roots = lib.BuildScene("Test", scene);
  auto* c = roots[0]->GetComponent<Camera>();
  EXPECT_FLOAT_EQ(c->fieldOfView, 40);
  EXPECT_EQ(c->rect, (ViewportRect{0.375f, 0.6f, 0.25f, 0.25f}));
  EXPECT_FLOAT_EQ(c->depth, 2);
  EXPECT_EQ(c->clearFlags, CameraClearFlags::Depth);

  std::string error = test::SceneError(lib, nlohmann::json::array({{{"type", "Camera"}, {"clearFlags", "Sky"}}}));
  // The message has to name the field, the bad value and the accepted names, so that a mistake in
  // content can be mended from the text alone. A search is used because other text may surround
  // it.
  EXPECT_NE(error.find("Camera.clearFlags: unknown value 'Sky'; expected one of Skybox, SolidColor, Depth, Nothing"),
            std::string::npos)
      << error;
  // Three numbers instead of four must be refused, not filled up with a default height.
  error = test::SceneError(lib, nlohmann::json::array({{{"type", "Camera"}, {"rect", {0, 0, 1}}}}));
  EXPECT_NE(error.find("Camera.rect: expected an array of 4 numbers"), std::string::npos) << error;
}

}  // namespace
