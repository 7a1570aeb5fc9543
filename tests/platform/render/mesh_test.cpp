// Primitives, dynamic meshes and the mesh renderer, with no GL.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "render_test_support.h"

using namespace rb;

namespace {
// Checks mesh geometry by its numbers alone: winding, normals, bounds, and what is shared or
// copied. A ShapeCase feeds the parametrised test one primitive, whose triangles are judged
// against a point known to lie on their inner side. Later tests edit positions, indices and
// colours directly, then ask the mesh for its version, bounds or validity. The renderer tests go
// through mesh(), which hands out a shared primitive until MakeMeshUnique gives the renderer its
// own. The last tests build scenes from JSON and compare the fields read or the error text.
struct ShapeCase {
  PrimitiveShape shape;
  glm::vec3 size;
  glm::vec3 inside;  // a point inside the solid (the plane: below it)
  ShapeDetail detail{};
};

class PrimitiveTest : public ::testing::TestWithParam<ShapeCase> {};

// The renderer culls back faces, so every triangle must face away from the inside of its solid, and each
// vertex normal must agree with the triangles that use it.
TEST_P(PrimitiveTest, TrianglesFaceOutwardsAndTheShapeFillsItsSize) {
  const ShapeCase c = GetParam();
  auto m = BuildPrimitive(c.shape, c.size, 12, c.detail);
  ASSERT_TRUE(m->Valid());
  ASSERT_GT(m->triangleCount(), 0);
  for (size_t t = 0; t < m->indices.size(); t += 3) {
    const glm::vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]],
                    d = m->positions[m->indices[t + 2]];
    // With this order of the edges the cross product points to the side from which a, b, d run
    // counter-clockwise, and its length is twice the area, so a length of 0 means a collapsed
    // triangle.
    const glm::vec3 face = glm::cross(b - a, d - a);
    ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t / 3;
    const glm::vec3 centre = (a + b + d) / 3.0f;
    // The vector from the inside point to the triangle's centre leads outwards, so a positive dot
    // product means the face points out too. One inside point is enough because the shapes are
    // convex.
    EXPECT_GT(glm::dot(face, centre - c.inside), 0.0f) << "triangle " << t / 3 << " faces inwards";
    for (int k = 0; k < 3; ++k) {
      const glm::vec3 n = m->normals[m->indices[t + k]];
      EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
      // Only the sign counts, so the face vector need not be scaled to length 1; a smooth normal
      // may lean away from its triangle by less than 90 degrees.
      EXPECT_GT(glm::dot(n, face), 0.0f) << "normal against its triangle " << t / 3;
    }
  }
  glm::vec3 half = c.size * 0.5f;
  if (c.shape == PrimitiveShape::Plane) half.y = 0;
  if (c.detail.taper != glm::vec2(1.0f) || c.detail.slant != glm::vec2(0.0f)) return;  // the next test
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(m->boundsMax()[axis], half[axis], 1e-3f) << "axis " << axis;
    EXPECT_NEAR(m->boundsMin()[axis], -half[axis], 1e-3f) << "axis " << axis;
  }
}

// The last braces hold bevel, taper and slant. Some bevels are larger than the shape can take: 5
// on a box whose shortest side is 1, and 1 on a cylinder 0.3 high. They must still give outward
// triangles and fill the full size, so the builder has to limit them. The wedge and the cone use
// an inside point below the middle, clear of their sloping sides.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveTest,
                         ::testing::Values(ShapeCase{PrimitiveShape::Box, {2, 1, 4}, {0, 0, 0}},
                                           ShapeCase{PrimitiveShape::Cylinder, {0.7f, 0.3f, 0.7f}, {0, 0, 0}},
                                           ShapeCase{PrimitiveShape::Sphere, {2, 3, 2}, {0, 0, 0}},
                                           ShapeCase{PrimitiveShape::Wedge, {2, 1, 3}, {0, -0.2f, -0.5f}},
                                           ShapeCase{PrimitiveShape::Plane, {10, 0, 6}, {0, -1, 0}},
                                           ShapeCase{PrimitiveShape::Box, {2, 1, 4}, {0, 0, 0}, {0.1f}},
                                           ShapeCase{PrimitiveShape::Box, {2, 1, 4}, {0, 0, 0}, {5.0f}},
                                           ShapeCase{PrimitiveShape::Box, {1.6f, 0.6f, 2}, {0, 0, 0},
                                                     {0.05f, {0.8f, 0.55f}, {0, -0.3f}}},
                                           ShapeCase{PrimitiveShape::Box, {1.6f, 0.6f, 2}, {0, 0, 0},
                                                     {0, {0.7f, 0.5f}, {0.1f, 0.2f}}},
                                           ShapeCase{PrimitiveShape::Cylinder, {0.7f, 0.3f, 0.7f}, {0, 0, 0}, {0.06f}},
                                           ShapeCase{PrimitiveShape::Cylinder, {0.7f, 0.3f, 0.7f}, {0, 0, 0}, {1.0f}},
                                           ShapeCase{PrimitiveShape::Cone, {1.5f, 2, 1.5f}, {0, -0.5f, 0}}));

// A cabin: the bottom face stays as it was, the top one shrinks by the taper and moves by the slant, and the
// chamfer cuts the corners (no vertex sits on a corner of the box).
TEST(Mesh, ATaperedSlantedBevelledBoxKeepsItsBottomAndMovesItsTop) {
  const glm::vec3 size(1.6f, 0.6f, 2.0f);
  const ShapeDetail d{0.05f, {0.75f, 0.5f}, {0.0f, -0.3f}};
  auto m = BuildPrimitive(PrimitiveShape::Box, size, 16, d);
  glm::vec3 bottomMin(1e9f), bottomMax(-1e9f), topMin(1e9f), topMax(-1e9f);
  for (const glm::vec3& p : m->positions) {
    // Half the height of 0.6 puts the end faces at y = -0.3 and 0.3. The narrow tolerance leaves
    // out the vertices at the outer rim of the chamfer, which sit 0.05 nearer the middle in
    // height.
    if (std::abs(p.y + 0.3f) < 1e-4f) bottomMin = glm::min(bottomMin, p), bottomMax = glm::max(bottomMax, p);
    if (std::abs(p.y - 0.3f) < 1e-4f) topMin = glm::min(topMin, p), topMax = glm::max(topMax, p);
    EXPECT_FALSE(std::abs(p.x) > 0.79f && std::abs(p.y) > 0.29f) << "a sharp corner at " << p.x << ", " << p.y;
  }
  // The faces at the very bottom and top are the chamfered ones: 5 cm in from the edge.
  EXPECT_NEAR(bottomMax.x, 0.75f, 1e-4f);
  EXPECT_NEAR(bottomMax.z, 0.95f, 1e-4f);
  // The chamfer comes off first, then the taper scales what is left: 0.8 - 0.05 = 0.75, times 0.75
  // gives 0.5625.
  EXPECT_NEAR(topMax.x, 0.75f * 0.75f, 1e-4f);
  // The slant is added after the taper: 0.95 * 0.5 - 0.3 = 0.175. Shifting first would give (0.95
  // - 0.3) * 0.5 = 0.325.
  EXPECT_NEAR(topMax.z, 0.95f * 0.5f - 0.3f, 1e-4f);
  EXPECT_NEAR(topMin.z, -0.95f * 0.5f - 0.3f, 1e-4f);
}

TEST(Mesh, TheDetailOfAPrimitiveIsPartOfWhatIsShared) {
  auto plain = SharedPrimitive(PrimitiveShape::Box, {1, 1, 1}, 16);
  auto bevelled = SharedPrimitive(PrimitiveShape::Box, {1, 1, 1}, 16, {0.05f});
  EXPECT_NE(plain, bevelled);
  // Equality here is of the pointers, so the same shape, size, segments and detail must lead to
  // the very same mesh, not just to an equal one.
  EXPECT_EQ(bevelled, SharedPrimitive(PrimitiveShape::Box, {1, 1, 1}, 16, {0.05f}));
  EXPECT_GT(bevelled->triangleCount(), plain->triangleCount());
}

TEST(Mesh, FlatSizeStillGivesUsableNormals) {
  // A height of 0 leaves the side faces without area. Their cross product is the zero vector, and
  // dividing it by its length would give NaN.
  auto m = BuildPrimitive(PrimitiveShape::Box, {1, 0, 1});
  for (const auto& n : m->normals) EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z));
}

TEST(Mesh, ChangedVerticesMoveTheVersionTheBoundsAndTheNormals) {
  auto m = BuildPrimitive(PrimitiveShape::Plane, {2, 0, 2}, 2);
  const uint64_t before = m->version();
  // A dent: the centre vertex of the 3x3 grid pushed down.
  m->positions[4].y = -0.5f;
  // Writing positions directly tells the mesh nothing; this call brings normals, bounds and
  // version up to date together.
  m->RecalculateNormals();
  EXPECT_GT(m->version(), before);
  EXPECT_FLOAT_EQ(m->boundsMin().y, -0.5f);
  // The corner normals now lean towards the dent, away from straight up.
  EXPECT_LT(m->normals[0].y, 0.999f);
  EXPECT_GT(m->normals[0].y, 0.0f);
}

TEST(Mesh, ACopyIsASeparateMesh) {
  auto a = BuildPrimitive(PrimitiveShape::Box, {1, 1, 1});
  Mesh b(*a);
  EXPECT_NE(a->id(), b.id());
  // The box reaches only from -0.5 to 0.5, so 42 can appear in the original only if both share
  // their vertex storage.
  b.positions[0].x = 42;
  EXPECT_NE(a->positions[0].x, 42);
}

TEST(Mesh, ValidCatchesIndicesPastTheVertices) {
  auto m = BuildPrimitive(PrimitiveShape::Box, {1, 1, 1});
  // Indices count from 0, so the number of vertices is the first value out of range and catches a
  // check that is off by one.
  m->indices.back() = static_cast<uint32_t>(m->positions.size());
  EXPECT_FALSE(m->Valid());
}

TEST(Mesh, VertexColoursAreOptionalButOnePerVertexWhenGiven) {
  auto m = BuildPrimitive(PrimitiveShape::Box, {1, 1, 1});
  EXPECT_TRUE(m->Valid());
  m->colors.assign(m->positions.size(), glm::vec4(1, 0, 0, 1));
  EXPECT_TRUE(m->Valid());
  EXPECT_EQ(Mesh(*m).colors.size(), m->positions.size());  // a copy keeps them
  m->colors.pop_back();
  EXPECT_FALSE(m->Valid());
}

// ---------------------------------------------------------------- the mesh renderer

TEST(MeshRenderer, RenderersOfTheSamePrimitiveShareOneMeshAndAChangedSizeRebuildsIt) {
  World world;
  auto* a = world.CreateObject("a")->AddComponent<MeshRenderer>();
  auto* b = world.CreateObject("b")->AddComponent<MeshRenderer>();
  a->shape = b->shape = PrimitiveShape::Cylinder;
  a->size = b->size = {1, 2, 1};
  EXPECT_EQ(a->mesh().get(), b->mesh().get());
  // Size is a plain field and nothing is called after the change, so mesh() itself has to notice
  // it. Height 3 about the centre then puts the top at 1.5.
  b->size = {1, 3, 1};
  EXPECT_NE(a->mesh().get(), b->mesh().get());
  EXPECT_FLOAT_EQ(b->mesh()->boundsMax().y, 1.5f);
}

TEST(MeshRenderer, AUniqueMeshCanBeDentedWithoutTouchingTheSharedOne) {
  World world;
  auto* a = world.CreateObject("a")->AddComponent<MeshRenderer>();
  auto* b = world.CreateObject("b")->AddComponent<MeshRenderer>();
  Mesh& own = a->MakeMeshUnique();
  EXPECT_EQ(&own, &a->MakeMeshUnique());  // asked again: the same mesh
  own.positions[0] += glm::vec3(0, -0.3f, 0);
  own.MarkChanged();
  EXPECT_TRUE(a->hasOwnMesh());
  EXPECT_EQ(a->mesh().get(), &own);
  EXPECT_NE(b->mesh()->positions[0], own.positions[0]);
}

TEST(MeshRenderer, EveryInstanceOfATemplateGetsItsOwnCopyOfAnOwnMesh) {
  World world;
  auto root = std::make_unique<GameObject>("car");
  root->AddComponent<MeshRenderer>()->MakeMeshUnique();
  Template car("templates/car.json", std::move(root));
  auto* a = world.Instantiate(car)->GetComponent<MeshRenderer>();
  auto* b = world.Instantiate(car)->GetComponent<MeshRenderer>();
  ASSERT_TRUE(a->hasOwnMesh() && b->hasOwnMesh());
  // Different pointers with equal positions show a real copy; a shared one would let a dent in one
  // car appear on the other.
  EXPECT_NE(a->mesh().get(), b->mesh().get());
  EXPECT_EQ(a->mesh()->positions, b->mesh()->positions);
}

// ---------------------------------------------------------------- content

TEST(MeshRendererContent, FieldsAreReadByName) {
  test::ScratchContent content("mr_fields");
  // The file has to exist, because a texture path without a file is an error when content is read;
  // its bytes are not decoded at that point.
  content.Write("textures/t.png", "not really a png, but it exists");
  ContentLibrary lib(content.root());
  nlohmann::json scene = {{"objects",
                           {{{"name", "Thing"},
                             {"behaviours",
                              {{{"type", "MeshRenderer"}, {"shape", "wedge"}, {"size", {2, 1, 3}},
                                {"segments", 8}, {"bevel", 0.04}, {"taper", {0.8, 0.5}}, {"slant", {0, -0.2}},
                                {"color", {0.5, 0.25, 1, 1}}, {"texture", "textures/t.png"},
                                {"tiling", {4, 2}}, {"specular", 0.7}, {"emission", 1}, {"castShadows", false}}}}}}}};
  auto roots = lib.BuildScene("Test", scene);
  auto* r = roots[0]->GetComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->shape, PrimitiveShape::Wedge);
  EXPECT_EQ(r->size, glm::vec3(2, 1, 3));
  EXPECT_EQ(r->segments, 8);
  EXPECT_FLOAT_EQ(r->detail.bevel, 0.04f);
  EXPECT_EQ(r->detail.taper, glm::vec2(0.8f, 0.5f));
  EXPECT_EQ(r->detail.slant, glm::vec2(0, -0.2f));
  EXPECT_EQ(r->material.color, glm::vec4(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(r->material.texture, "textures/t.png");
  EXPECT_EQ(r->material.tiling, glm::vec2(4, 2));
  EXPECT_FLOAT_EQ(r->material.specular, 0.7f);
  EXPECT_FLOAT_EQ(r->material.emission, 1.0f);
  EXPECT_FALSE(r->castShadows);
}

TEST(MeshRendererContent, BadFieldsAreNamedInTheError) {
  test::ScratchContent content("mr_bad");
  ContentLibrary lib(content.root());
  struct Case {
    nlohmann::json behaviour;
    std::string expected;
  };
  const Case cases[] = {
      {{{"type", "MeshRenderer"}, {"shape", "cube"}}, "MeshRenderer.shape: unknown value 'cube'; expected one of box, cylinder, plane, wedge, sphere"},
      {{{"type", "MeshRenderer"}, {"texture", "textures/missing.png"}}, "MeshRenderer.texture: no image file 'textures/missing.png'"},
      {{{"type", "MeshRenderer"}, {"texture", "../outside.png"}}, "MeshRenderer.texture: '../outside.png' is not a path inside the content folder"},
      {{{"type", "MeshRenderer"}, {"texture", "/etc/passwd"}}, "MeshRenderer.texture: '/etc/passwd' is not a path inside the content folder"},
      {{{"type", "MeshRenderer"}, {"color", {1, 0, 0}}}, "MeshRenderer.color: expected an array of 4 numbers"},
      {{{"type", "MeshRenderer"}, {"segments", 0}}, "MeshRenderer.segments: expected 1 to 256 segments, got 0"},
      {{{"type", "MeshRenderer"}, {"bevel", -0.1}}, "MeshRenderer.bevel: expected a bevel of 0 to 10 metres, got -0.1"},
      {{{"type", "MeshRenderer"}, {"taper", {1, -1}}}, "MeshRenderer.taper: expected a taper of two shares from 0 to 10"},
  };
  for (const Case& c : cases) {
    std::string error = test::SceneError(lib, nlohmann::json::array({c.behaviour}));
    // Matching a part of the text lets the error say more: the list of shapes may go on after
    // sphere, for instance. The search for /Thing below checks that the error also names the
    // object.
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.behaviour.dump() << "\n  gave: " << error;
    EXPECT_NE(error.find("/Thing"), std::string::npos) << error;
  }
}

}  // namespace
