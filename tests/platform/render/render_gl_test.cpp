// Drawing with real GL into a hidden window: the demo scene, viewports and their order, face culling,
// changed meshes, render scale, shadows, textures, fog, particles, and the state left for the interface.
// Runs with a display, under xvfb-run, or with SDL's offscreen driver (tried when nothing else works);
// skipped when no GL 3.3 context can be had.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <SDL.h>

#include <cstdlib>
#include <set>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_work_queue.h"
#include "platform/render/image.h"
#include "platform/render/lighting.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/quality.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/render/window.h"
#include "render_test_support.h"

using namespace rb;

// Under X11, SDL talks to D-Bus, whose library keeps a buffer it never frees.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

constexpr int kW = 320, kH = 180;

struct Rgb {
  int r, g, b;
};
Rgb At(const ImagePixels& img, int x, int yFromTop) {
  uint32_t p = img.At(x, yFromTop);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255)};
}
bool Near(Rgb a, Rgb b, int tol = 12) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

class GlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WindowOptions o;
    o.hidden = true;
    o.width = kW;
    o.height = kH;
    o.vsync = false;
    o.resizable = false;
    if (window_) return;
    window_ = GameWindow::Open(o, &why_).release();
    if (!window_ && !std::getenv("SDL_VIDEODRIVER")) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      window_ = GameWindow::Open(o, &why_).release();
    }
  }
  // The window stays open until the process ends: Mesa's GL driver leaks a little when its last context
  // goes, which the leak checker would blame on these tests.

  void SetUp() override {
    if (!window_) GTEST_SKIP() << "no GL context here: " << why_;
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
  }
  void TearDown() override { world_.reset(); }

  World& MakeWorld(const std::string& contentDir = test::RealContentDir()) {
    RunOptions o;
    o.headless = false;
    o.contentDir = contentDir;
    world_ = std::make_unique<World>(o);
    world_->InstallRegisteredSystems();
    render_ = world_->GetSystem<RenderSystem>();
    std::string error;
    EXPECT_TRUE(render_ && render_->AttachWindow(*window_, &error)) << error;
    return *world_;
  }
  Camera* AddCamera(const char* name, glm::vec3 pos, glm::vec3 euler, glm::vec4 bg, float depth = 0) {
    GameObject* o = world_->CreateObject(name);
    o->transform().SetPosition(pos);
    o->transform().SetEulerAngles(euler);
    auto* c = o->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = bg;
    c->depth = depth;
    return c;
  }
  // A mesh in its own colour, unaffected by light (emission 1), so pixels can be compared exactly.
  MeshRenderer* AddFlat(const char* name, PrimitiveShape shape, glm::vec3 size, glm::vec3 pos, glm::vec4 color) {
    GameObject* o = world_->CreateObject(name);
    o->transform().SetPosition(pos);
    auto* r = o->AddComponent<MeshRenderer>();
    r->shape = shape;
    r->size = size;
    r->material.color = color;
    r->material.emission = 1;
    r->material.specular = 0;
    return r;
  }
  ImagePixels Draw(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->Frame(1.0 / 60);
    return window_->ReadPixels();
  }

  static GameWindow* window_;
  static std::string why_;
  std::unique_ptr<World> world_;
  RenderSystem* render_ = nullptr;
};
GameWindow* GlTest::window_ = nullptr;
std::string GlTest::why_;

const glm::vec4 kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlack{0, 0, 0, 1}, kWhite{1, 1, 1, 1};

TEST_F(GlTest, TheDemoSceneDrawsAGamePicture) {
  World& w = MakeWorld();
  w.LoadSceneNow("RenderDemo");
  ImagePixels img = Draw(10);
  ASSERT_EQ(img.width, kW);
  // Not blank: many colours, sky above, ground below.
  std::set<uint32_t> colours;
  for (int y = 0; y < kH; y += 2)
    for (int x = 0; x < kW; x += 2) colours.insert(img.At(x, y) & 0xF8F8F800u);
  EXPECT_GT(colours.size(), 200u);
  Rgb sky = At(img, 10, 5), ground = At(img, kW / 2, kH - 3);
  EXPECT_GT(sky.b, sky.r) << sky;
  EXPECT_GT(sky.b, 150) << sky;
  EXPECT_LT(ground.b, ground.g + 10) << ground;  // road and grass, not sky
  const RenderStats& s = render_->lastFrame();
  EXPECT_EQ(s.cameras, 2);  // the main view and the picture in picture
  EXPECT_GT(s.triangles, 2000);
  EXPECT_GT(s.shadowCasters, 50);
  EXPECT_GT(s.particles, 0);
  // The picture in picture shows something else than the main view behind it.
  Rgb pip = At(img, kW / 2, static_cast<int>(kH * 0.3f));
  w.Find("/Shot Camera")->SetActive(false);
  Rgb behind = At(Draw(), kW / 2, static_cast<int>(kH * 0.3f));
  EXPECT_FALSE(Near(pip, behind, 4)) << pip << " " << behind;
}

TEST_F(GlTest, CamerasDrawInDepthOrderIntoTheirViewports) {
  MakeWorld();
  AddCamera("main", {0, 0, 0}, {0, 0, 0}, kRed, 0);
  Camera* pip = AddCamera("pip", {0, 0, 0}, {0, 0, 0}, kGreen, 1);
  pip->SetRect(0.375f, 0.6f, 0.25f, 0.25f);
  const PixelRect r = pip->PixelRectIn(kW, kH);
  const int cx = r.x + r.width / 2, cy = kH - 1 - (r.y + r.height / 2);
  ImagePixels img = Draw();
  EXPECT_TRUE(Near(At(img, cx, cy), {0, 255, 0})) << At(img, cx, cy);
  EXPECT_TRUE(Near(At(img, r.x - 2, cy), {255, 0, 0}));                    // just left of it
  EXPECT_TRUE(Near(At(img, cx, kH - 1 - (r.y + r.height + 2)), {255, 0, 0}));  // just above it
  EXPECT_TRUE(Near(At(img, 2, kH - 3), {255, 0, 0}));
  EXPECT_EQ(render_->lastFrame().cameras, 2);

  pip->depth = -1;  // drawn first: the full-window camera covers it
  EXPECT_TRUE(Near(At(Draw(), cx, cy), {255, 0, 0}));
  pip->depth = 1;
  pip->SetEnabled(false);
  EXPECT_TRUE(Near(At(Draw(), cx, cy), {255, 0, 0}));
  pip->SetEnabled(true);
  pip->clearFlags = CameraClearFlags::Depth;  // keeps what lies beneath
  EXPECT_TRUE(Near(At(Draw(), cx, cy), {255, 0, 0}));
}

TEST_F(GlTest, NoCameraLeavesTheWindowBlack) {
  MakeWorld();
  ImagePixels img = Draw();
  EXPECT_TRUE(Near(At(img, kW / 2, kH / 2), {0, 0, 0}));
  EXPECT_EQ(render_->lastFrame().cameras, 0);
}

TEST_F(GlTest, OnlyOutwardFacesAreDrawn) {
  MakeWorld();
  Camera* cam = AddCamera("cam", {0, 5, 0}, {90, 0, 0}, kBlack);  // looking straight down
  AddFlat("ground", PrimitiveShape::Plane, {20, 0, 20}, {0, 0, 0}, kWhite);
  EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), {255, 255, 255}));
  cam->transform().SetPosition({0, -5, 0});  // from below, looking up: a plane has no underside
  cam->transform().SetEulerAngles({-90, 0, 0});
  EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), {0, 0, 0}));
  // From inside a box its faces turn their backs: nothing is drawn. From outside it is there.
  cam->transform().SetPosition({0, 20, 0});
  cam->transform().SetEulerAngles({0, 0, 0});
  AddFlat("box", PrimitiveShape::Box, {4, 4, 4}, {0, 20, 0}, kGreen);
  EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), {0, 0, 0}));
  cam->transform().SetPosition({0, 20, -10});
  EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), {0, 255, 0}));
}

// The frame handed to the driver in parts (however small, however far the game may get ahead) is drawn
// as the frame handed over whole: the same pixels, dents rewritten between frames included.
TEST_F(GlTest, AFrameHandedOverInPartsIsTheSamePicture) {
  const auto picture = [&](gl::WorkQueue* queue) {
    gl::WorkQueue* windows = gl::WorkQueue::Current();
    gl::WorkQueue::SetCurrent(queue);
    World& w = MakeWorld();
    w.LoadSceneNow("RenderDemo");
    MeshRenderer* box = AddFlat("box", PrimitiveShape::Box, {2, 2, 2}, {0, 1, 0}, {1, 1, 1, 0.5f});
    ImagePixels img;
    for (int i = 0; i < 6; ++i) {
      if (i == 3) {  // rewritten in place while the frames before may still be drawing
        Mesh& mesh = box->MakeMeshUnique();
        for (auto& p : mesh.positions) p *= 1.5f;
        mesh.MarkChanged();
      }
      w.Frame(1.0 / 60);
      if (i < 5) window_->SwapBuffers();
    }
    img = window_->ReadPixels();
    world_.reset();
    gl::WorkQueue::SetCurrent(windows);
    return img;
  };
  const ImagePixels whole = picture(nullptr);
  ASSERT_EQ(whole.width, kW);
  struct Case {
    uint64_t partTriangles;
    size_t lag;
  };
  for (const Case c : {Case{1, 1}, Case{1, 16}, Case{500, 2}}) {
    gl::WorkQueue queue(c.partTriangles, c.lag);
    const ImagePixels parts = picture(&queue);
    EXPECT_TRUE(parts.rgba == whole.rgba) << "parts of " << c.partTriangles << ", waiting " << c.lag << " back";
  }
}

TEST_F(GlTest, AChangedMeshIsDrawnChanged) {
  MakeWorld();
  AddCamera("cam", {0, 0, -10}, {0, 0, 0}, kBlack);
  MeshRenderer* box = AddFlat("box", PrimitiveShape::Box, {3, 3, 3}, {0, 0, 0}, kWhite);
  EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), {255, 255, 255}));
  Mesh& mesh = box->MakeMeshUnique();
  for (auto& p : mesh.positions) p.x += 100;  // dented far out of sight
  mesh.MarkChanged();
  EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), {0, 0, 0}));
  for (auto& p : mesh.positions) p.x -= 100;
  mesh.MarkChanged();
  EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), {255, 255, 255}));
  // Broken by its owner (an index past the vertices): left out and reported once, until it is whole again.
  log::Capture capture;
  const uint32_t kept = mesh.indices[0];
  mesh.indices[0] = 9999;
  mesh.MarkChanged();
  EXPECT_TRUE(Near(At(Draw(3), kW / 2, kH / 2), {0, 0, 0}));
  int reports = 0;
  for (const auto& line : capture.Lines()) reports += line.find("cannot be drawn") != std::string::npos;
  EXPECT_EQ(reports, 1);
  mesh.indices[0] = kept;
  mesh.MarkChanged();
  EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), {255, 255, 255}));
}

TEST_F(GlTest, LowQualityDrawsAtHalfSizeAndStretchesItToTheWindow) {
  World& w = MakeWorld();
  AddCamera("cam", {0, 0, 0}, {0, 0, 0}, kRed);
  GraphicsQuality::Of(w).SetLevel(0);
  ImagePixels img = Draw();
  EXPECT_EQ(render_->lastFrame().sceneWidth, kW / 2);
  EXPECT_EQ(render_->lastFrame().sceneHeight, kH / 2);
  EXPECT_TRUE(Near(At(img, kW - 1, 0), {255, 0, 0}));  // the far corner is covered too
  GraphicsQuality::Of(w).SetLevel(6);
  Draw();
  EXPECT_EQ(render_->lastFrame().sceneWidth, kW);
}

// The low level's half-size picture is stretched by repeating its pixels: each one covers two by two of
// the window's, so even the sky's smooth gradient comes in equal pairs of rows. The medium level blends.
TEST_F(GlTest, LowQualityStretchesItsPictureByRepeatingPixels) {
  World& w = MakeWorld();
  Camera* cam = AddCamera("cam", {0, 0, 0}, {-20, 0, 0}, {0.2f, 0.4f, 0.8f, 1});
  cam->clearFlags = CameraClearFlags::Skybox;
  auto pairedRows = [](const ImagePixels& img) {
    int equal = 0;
    for (int y = 0; y + 1 < kH; y += 2) equal += img.At(kW / 2, y) == img.At(kW / 2, y + 1);
    return equal;
  };
  GraphicsQuality::Of(w).SetLevel(0);
  const ImagePixels low = Draw();
  EXPECT_EQ(pairedRows(low), kH / 2);
  for (int x = 0; x + 1 < kW; x += 2) ASSERT_EQ(low.At(x, kH / 3), low.At(x + 1, kH / 3)) << x;
  GraphicsQuality::Of(w).SetLevel(1);
  EXPECT_LT(pairedRows(Draw()), kH / 2);
}

// The low level draws the ground after what stands on it, and the picture is the one of drawing it first:
// a part in front hides it, and a part made after it at exactly its depth (the same plane) wins the tie.
TEST_F(GlTest, LowQualityDrawsTheGroundLastWithThePictureUnchanged) {
  World& w = MakeWorld();
  AddCamera("cam", {0, 4, -10}, {20, 0, 0}, kBlack);
  for (float x : {-10.0f, 10.0f})
    AddFlat("ground", PrimitiveShape::Plane, {20, 0, 40}, {x, 0, 0}, kGreen)->ground = true;
  AddFlat("mark", PrimitiveShape::Plane, {20, 0, 40}, {-10, 0, 0}, kRed);  // over the left ground's very triangles
  AddFlat("crate", PrimitiveShape::Box, {2, 2, 2}, {4, 1, 0}, {0, 0, 1, 1});
  auto probe = [&](const ImagePixels& img) {
    const Camera* cam = Camera::DrawOrder(w).front();
    std::vector<Rgb> out;
    for (glm::vec3 p : {glm::vec3(-4, 0, 4), glm::vec3(4, 1, -1), glm::vec3(5, 0, -2)}) {
      const glm::vec3 vp = cam->WorldToViewportPoint(p, static_cast<float>(kW) / kH);
      out.push_back(At(img, static_cast<int>(vp.x * kW), static_cast<int>((1 - vp.y) * kH)));
    }
    return out;
  };
  const Rgb expected[] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};  // the mark, the crate, the bare ground
  for (int level : {2, 0}) {
    GraphicsQuality::Of(w).SetLevel(level);
    const std::vector<Rgb> seen = probe(Draw());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(Near(seen[i], expected[i])) << level << " " << i << ": " << seen[i];
  }
}

TEST_F(GlTest, TheSunCastsShadowsAtHighQualityOnly) {
  World& w = MakeWorld();
  Camera* cam = AddCamera("cam", {0, 12, 0}, {90, 0, 0}, kBlack);  // looking down at the ground
  GameObject* sun = w.CreateObject("sun");
  sun->transform().SetEulerAngles({70, 90, 0});  // shining down, tilted towards +X
  auto* light = sun->AddComponent<DirectionalLight>();
  light->color = kWhite;
  light->intensity = 0.6f;
  light->ambientColor = {0.2f, 0.2f, 0.2f, 1};
  light->shadowStrength = 1;
  auto* ground = w.CreateObject("ground")->AddComponent<MeshRenderer>();
  ground->shape = PrimitiveShape::Plane;
  ground->size = {40, 0, 40};
  ground->material.specular = 0;
  auto* block = w.CreateObject("block")->AddComponent<MeshRenderer>();
  block->transform().SetPosition({-3, 2, 0});  // a floating block, left of the centre
  // Its shadow falls 2 / tan(70) further along +X than the block, where the camera sees the ground.
  const glm::vec3 shadowAt(-3 + 2 / std::tan(glm::radians(70.0f)), 0, 0);
  const glm::vec3 vp = cam->WorldToViewportPoint(shadowAt, static_cast<float>(kW) / kH);
  const int sx = static_cast<int>(vp.x * kW), sy = kH - 1 - static_cast<int>(vp.y * kH);
  const int ox = kW / 2 + 60, oy = kH / 2;  // open ground
  GraphicsQuality::Of(w).SetLevel(2);
  ImagePixels high = Draw();
  const Rgb shaded = At(high, sx, sy), open = At(high, ox, oy);
  EXPECT_GT(render_->lastFrame().shadowCasters, 0);
  EXPECT_NEAR(open.r, (0.2 + 0.6 * std::sin(glm::radians(70.0))) * 255, 6) << open;  // ambient and sun
  EXPECT_NEAR(shaded.r, 0.2 * 255, 6) << shaded;  // ambient only
  GraphicsQuality::Of(w).SetLevel(1);
  ImagePixels medium = Draw();
  EXPECT_EQ(render_->lastFrame().shadowCasters, 0);
  EXPECT_TRUE(Near(At(medium, sx, sy), At(medium, ox, oy), 6)) << At(medium, sx, sy);
}

TEST_F(GlTest, TexturesComeFromContentImagesAndABrokenOneIsReportedOnce) {
  test::ScratchContent content("gl_textures");
  ImagePixels blue;
  blue.width = blue.height = 4;
  for (int i = 0; i < 16; ++i) blue.rgba.insert(blue.rgba.end(), {0, 0, 255, 255});
  content.Write("textures/broken.png", "this is no picture");
  ASSERT_TRUE(WritePngFile(blue, content.root() + "/textures/blue.png"));
  MakeWorld(content.root());
  AddCamera("cam", {0, 5, 0}, {90, 0, 0}, kBlack);
  MeshRenderer* plane = AddFlat("plane", PrimitiveShape::Plane, {20, 0, 20}, {0, 0, 0}, kWhite);
  plane->material.texture = "textures/blue.png";
  EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), {0, 0, 255}));
  log::Capture capture;
  plane->material.texture = "textures/broken.png";
  EXPECT_TRUE(Near(At(Draw(3), kW / 2, kH / 2), {255, 255, 255}));  // drawn in its colour alone
  int reports = 0;
  for (const auto& line : capture.Lines()) reports += line.find("textures/broken.png") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

TEST_F(GlTest, TheTextureOffsetShiftsThePictureAndWrapsAround) {
  // A 2 × 2 checker of red and green; half a texture's offset along either axis swaps every square.
  test::ScratchContent content("gl_texture_offset");
  ImagePixels checker;
  checker.width = checker.height = 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      bool red = (x < 2) == (y < 2);
      checker.rgba.insert(checker.rgba.end(), {uint8_t(red ? 255 : 0), uint8_t(red ? 0 : 255), 0, 255});
    }
  content.Write("textures/readme.txt", "the checker of the offset test");  // makes the folder
  ASSERT_TRUE(WritePngFile(checker, content.root() + "/textures/checker.png"));
  MakeWorld(content.root());
  AddCamera("cam", {0, 5, 0}, {90, 0, 0}, kBlack);
  MeshRenderer* plane = AddFlat("plane", PrimitiveShape::Plane, {4, 0, 4}, {0, 0, 0}, kWhite);
  plane->material.texture = "textures/checker.png";
  const int px = kW / 2 + 31, py = kH / 2 + 31;  // the middle of one square of the plane
  Rgb plain = At(Draw(), px, py);
  ASSERT_TRUE(Near(plain, {255, 0, 0}) || Near(plain, {0, 255, 0})) << plain;
  Rgb other = plain.r > 128 ? Rgb{0, 255, 0} : Rgb{255, 0, 0};
  for (auto [offset, expected] : std::vector<std::pair<glm::vec2, Rgb>>{
           {{0.5f, 0}, other}, {{0, 0.5f}, other}, {{1, 0}, plain}, {{0.5f, 0.5f}, plain}, {{-1.5f, 0}, other}}) {
    plane->SetTextureOffset(offset);
    EXPECT_TRUE(Near(At(Draw(), px, py), expected)) << offset.x << ", " << offset.y << ": " << At(Draw(), px, py);
  }
}

TEST_F(GlTest, ATextureForTheInterface) {
  ImagePixels img;
  img.width = 2;
  img.height = 1;
  img.rgba = {255, 0, 0, 255, 0, 0, 255, 255};
  std::string error;
  auto tex = Texture::FromImage(img, {.mipmaps = false, .repeat = false, .smooth = false}, &error);
  ASSERT_TRUE(tex) << error;
  EXPECT_NE(tex->id(), 0u);
  EXPECT_EQ(tex->width(), 2);
  img.width = 1;
  img.rgba.resize(4);
  EXPECT_TRUE(tex->Update(img));
  EXPECT_EQ(tex->width(), 1);
  EXPECT_FALSE(Texture::FromImage(ImagePixels{}, {}, &error));
}

// The low level reads one mipmap level of a material's texture instead of blending two; a new picture
// starts blending again (as made), and a texture without mipmaps keeps its filter.
TEST_F(GlTest, ATextureReadsOneMipmapLevelOnlyWhenAsked) {
  ImagePixels img;
  img.width = img.height = 4;
  img.rgba.assign(4 * 4 * 4, 200);
  auto minFilter = [](const Texture& t) {
    t.Bind(0);
    GLint f = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &f);
    return f;
  };
  auto material = Texture::FromImage(img);
  ASSERT_TRUE(material);
  EXPECT_EQ(minFilter(*material), GL_LINEAR_MIPMAP_LINEAR);
  material->SetMipmapBlending(false);
  EXPECT_EQ(minFilter(*material), GL_LINEAR_MIPMAP_NEAREST);
  ASSERT_TRUE(material->Update(img));
  EXPECT_EQ(minFilter(*material), GL_LINEAR_MIPMAP_LINEAR);
  material->SetMipmapBlending(false);
  EXPECT_EQ(minFilter(*material), GL_LINEAR_MIPMAP_NEAREST);
  material->SetMipmapBlending(true);
  EXPECT_EQ(minFilter(*material), GL_LINEAR_MIPMAP_LINEAR);
  auto picture = Texture::FromImage(img, {.mipmaps = false, .repeat = false, .smooth = false});
  ASSERT_TRUE(picture);
  picture->SetMipmapBlending(false);
  EXPECT_EQ(minFilter(*picture), GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The low level works the light out per vertex: a face lit head-on by the sun, a face in the shade and a
// fogged face come out as at the high level (highlights apart), and the flat colours of emissive parts are
// exact. With no camera to draw, nothing is drawn small and stretched: the window is only cleared.
TEST_F(GlTest, LowQualityLightsPerVertexAsTheHighLevelDoesPerPixel) {
  World& w = MakeWorld();
  AddCamera("cam", {0, 0, -10}, {0, 0, 0}, kBlack);
  GameObject* sun = w.CreateObject("sun");
  sun->transform().SetEulerAngles({0, 0, 0});  // shining along +Z: onto the faces that look at the camera
  sun->AddComponent<DirectionalLight>()->shadows = false;
  auto* fog = w.CreateObject("fog")->AddComponent<Fog>();
  fog->color = {0.5f, 0.5f, 1, 1};
  fog->startDistance = 30;
  fog->endDistance = 60;
  auto lit = [&](const char* name, glm::vec3 pos, float yaw) {
    MeshRenderer* r = AddFlat(name, PrimitiveShape::Box, {2, 2, 2}, pos, {0.8f, 0.4f, 0.2f, 1});
    r->material.emission = 0;
    r->transform().SetEulerAngles({0, yaw, 0});
    return r;
  };
  lit("facing", {-3, 0, 0}, 0);
  lit("turned", {0, 0, 0}, 45);
  lit("far", {30, 0, 40}, 0);
  AddFlat("flat", PrimitiveShape::Box, {2, 2, 2}, {3, 0, 0}, kGreen);
  auto probe = [&](const ImagePixels& img) {
    const Camera* cam = Camera::Main(w) ? Camera::Main(w) : Camera::DrawOrder(w).front();
    std::vector<Rgb> out;
    for (glm::vec3 p : {glm::vec3(-3, 0, -1), glm::vec3(0.3f, 0, -1.2f), glm::vec3(30, 0, 39), glm::vec3(3, 0, -1)}) {
      const glm::vec3 vp = cam->WorldToViewportPoint(p, static_cast<float>(kW) / kH);
      out.push_back(At(img, static_cast<int>(vp.x * kW), static_cast<int>((1 - vp.y) * kH)));
    }
    return out;
  };
  GraphicsQuality::Of(w).SetLevel(2);
  const std::vector<Rgb> high = probe(Draw());
  GraphicsQuality::Of(w).SetLevel(0);
  const std::vector<Rgb> low = probe(Draw());
  for (size_t i = 0; i < high.size(); ++i) EXPECT_TRUE(Near(low[i], high[i], 12)) << i << ": " << low[i] << " " << high[i];
  EXPECT_TRUE(Near(low[3], {0, 255, 0}));
  EXPECT_FALSE(Near(low[0], low[1], 12));  // the turned face is darker: lit, not flat

  for (Camera* c : Camera::DrawOrder(w)) c->SetEnabled(false);
  EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), {0, 0, 0}));
  EXPECT_EQ(render_->lastFrame().sceneWidth, kW);
}

TEST_F(GlTest, LowQualityLeavesOutWhatIsTooSmallOrDeepInTheFogAndDrawsTheSkyOnlyAroundTheRest) {
  World& w = MakeWorld();
  Camera* cam = AddCamera("cam", {0, 0, 0}, {0, 0, 0}, {0.2f, 0.4f, 0.8f, 1});
  cam->clearFlags = CameraClearFlags::Skybox;
  auto* fog = w.CreateObject("fog")->AddComponent<Fog>();
  fog->color = {0.5f, 0.5f, 1, 1};
  fog->startDistance = 10;
  fog->endDistance = 100;
  MeshRenderer* near = AddFlat("near", PrimitiveShape::Box, {2, 2, 2}, {0, 0, 8}, kRed);
  AddFlat("speck", PrimitiveShape::Box, {0.04f, 0.04f, 0.04f}, {3, 2, 40}, kGreen);  // well under a pixel
  AddFlat("fogged", PrimitiveShape::Box, {8, 8, 8}, {-20, 0, 140}, kGreen);          // wholly past the fog's end
  const int nearTriangles = static_cast<int>(near->mesh()->indices.size() / 3);
  GraphicsQuality::Of(w).SetLevel(2);
  Draw();
  EXPECT_EQ(render_->lastFrame().triangles, 3 * nearTriangles);
  GraphicsQuality::Of(w).SetLevel(0);
  const ImagePixels img = Draw();
  EXPECT_EQ(render_->lastFrame().triangles, nearTriangles);
  EXPECT_TRUE(Near(At(img, kW / 2, kH / 2), {255, 0, 0}));      // the sky does not cover what is in front
  EXPECT_FALSE(Near(At(img, 2, 2), {0, 0, 0}));                 // and fills the rest
  near->transform().SetPosition({0, 0, 200});                   // now wholly in the fog as well
  Draw();
  EXPECT_EQ(render_->lastFrame().triangles, 0);
}

TEST_F(GlTest, FogHidesWhatIsFar) {
  World& w = MakeWorld();
  AddCamera("cam", {0, 0, 0}, {0, 0, 0}, kBlack);
  auto* fog = w.CreateObject("fog")->AddComponent<Fog>();
  fog->color = {0.5f, 0.5f, 1, 1};
  fog->startDistance = 10;
  fog->endDistance = 100;
  MeshRenderer* wall = AddFlat("wall", PrimitiveShape::Box, {400, 400, 1}, {0, 0, 300}, kRed);
  EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), {128, 128, 255}));
  wall->transform().SetPosition({0, 0, 5});
  EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), {255, 0, 0}));
  fog->gameObject()->SetActive(false);  // another environment, without fog
  wall->transform().SetPosition({0, 0, 300});
  EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), {255, 0, 0}));
}

TEST_F(GlTest, ParticlesAreDrawn) {
  World& w = MakeWorld();
  AddCamera("cam", {0, 0, -6}, {0, 0, 0}, kBlack);
  GameObject* o = w.CreateObject("burst");
  o->SetActive(false);
  auto* fx = o->AddComponent<ParticleEffect>();
  fx->effect.loop = true;
  fx->effect.burst = 40;
  fx->effect.speed = {0, 0};
  fx->effect.startSize = {1.5f, 1.5f};
  fx->effect.lifetime = {10, 10};
  fx->effect.blend = ParticleBlend::Additive;
  o->SetActive(true);
  Rgb c = At(Draw(), kW / 2, kH / 2);
  EXPECT_GT(c.r, 200) << c;
  EXPECT_EQ(render_->lastFrame().particles, 40);
  fx->Clear();
  fx->Stop();
  EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), {0, 0, 0}));
}

TEST_F(GlTest, AnEffectOnACameraIsThatCamerasAloneAndMasksHideLayers) {
  World& w = MakeWorld();
  Camera* main = AddCamera("main", {0, 0, 0}, {0, 0, 0}, kBlack, 0);
  Camera* pip = AddCamera("pip", {0, 0, 0}, {0, 0, 0}, kBlack, 1);
  pip->SetRect(0.375f, 0.6f, 0.25f, 0.25f);
  // Speed lines on the main camera: a big additive puff straight ahead of it.
  GameObject* lines = w.CreateObject("lines", main->gameObject());
  lines->SetActive(false);
  auto* fx = lines->AddComponent<ParticleEffect>();
  fx->effect.localSpace = true;
  fx->effect.offset = {0, 0, 6};
  fx->effect.burst = 20;
  fx->effect.speed = {0, 0};
  fx->effect.startSize = {3, 3};
  fx->effect.lifetime = {10, 10};
  fx->effect.blend = ParticleBlend::Additive;
  lines->SetActive(true);
  const PixelRect r = pip->PixelRectIn(kW, kH);
  const int px = r.x + r.width / 2, py = kH - 1 - (r.y + r.height / 2);
  ImagePixels img = Draw();
  EXPECT_GT(At(img, kW / 2, kH / 2 + 10).r, 200);  // the main view, below the picture in picture
  EXPECT_TRUE(Near(At(img, px, py), {0, 0, 0})) << At(img, px, py);

  MeshRenderer* box = AddFlat("box", PrimitiveShape::Box, {1, 1, 1}, {0, 0, 4}, kGreen);
  box->gameObject()->layer = 3;
  fx->Clear();
  EXPECT_TRUE(Near(At(Draw(), px, py), {0, 255, 0}));
  pip->cullingMask = ~(1 << 3);
  EXPECT_TRUE(Near(At(Draw(), px, py), {0, 0, 0}));
}

TEST_F(GlTest, FollowsTheWindowWhenItIsResized) {
  MakeWorld();
  Camera* pip = AddCamera("pip", {0, 0, 0}, {0, 0, 0}, kGreen, 1);
  pip->SetRect(0.375f, 0.6f, 0.25f, 0.25f);
  AddCamera("main", {0, 0, 0}, {0, 0, 0}, kRed, 0);
  SDL_SetWindowSize(window_->sdlWindow(), 200, 100);
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  if (w != 200) {
    SDL_SetWindowSize(window_->sdlWindow(), kW, kH);
    GTEST_SKIP() << "this video driver does not resize its windows";
  }
  ImagePixels img = Draw();
  SDL_SetWindowSize(window_->sdlWindow(), kW, kH);
  EXPECT_EQ(render_->lastFrame().width, 200);
  EXPECT_EQ(img.width, 200);
  EXPECT_TRUE(Near(At(img, 100, 100 - 1 - 72), {0, 255, 0}));  // the centre of the picture in picture
  EXPECT_TRUE(Near(At(img, 10, 90), {255, 0, 0}));
}

TEST_F(GlTest, TheStateIsLeftPlainForTheInterface) {
  World& w = MakeWorld();
  w.LoadSceneNow("RenderDemo");
  Draw();
  GLint program = -1, fbo = -1, vao = -1, viewport[4] = {};
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(program, 0);
  EXPECT_EQ(fbo, 0);
  EXPECT_EQ(vao, 0);
  EXPECT_EQ(viewport[2], kW);
  EXPECT_EQ(viewport[3], kH);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
