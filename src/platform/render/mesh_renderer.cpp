/*
 * Supplies the mesh a renderer draws, measures the visible extent of an object tree, and reads the
 * renderer's fields from content. A mesh comes either from own_, which belongs to this renderer or
 * was handed to SetMesh, or from a shared primitive that mesh() looks up when the shape fields
 * change. The field readers check values while content loads and report bad ones as FieldError.
 */
#include "platform/render/mesh_renderer.h"

#include <filesystem>

#include <glm/matrix.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/content_library.h"
#include "platform/core/registry.h"

namespace rb {

// An own mesh is copied in depth, so denting one renderer leaves its copy unchanged. The primitive
// is only shared, and the built values travel with it so that mesh() still knows what it was built
// from.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Behaviour(o), shape(o.shape), size(o.size), segments(o.segments), detail(o.detail), material(o.material),
      castShadows(o.castShadows), coarseMesh(o.coarseMesh), ground(o.ground), own_(o.own_ ? std::make_shared<Mesh>(*o.own_) : nullptr),
      primitive_(o.primitive_), builtShape_(o.builtShape_), builtSize_(o.builtSize_),
      builtSegments_(o.builtSegments_), builtDetail_(o.builtDetail_) {}

std::shared_ptr<const Mesh> MeshRenderer::mesh() const {
  if (own_) return own_;
  // The shape fields can be changed directly, so they are compared on each call with the values
  // primitive_ was built from. A new field that affects the shape must be compared and stored here
  // too.
  if (!primitive_ || builtShape_ != shape || builtSize_ != size || builtSegments_ != segments ||
      !(builtDetail_ == detail)) {
    primitive_ = SharedPrimitive(shape, size, segments, detail);
    builtShape_ = shape;
    builtSize_ = size;
    builtSegments_ = segments;
    builtDetail_ = detail;
  }
  return primitive_;
}

// Copies the shared primitive the first time, because other renderers may be drawing it; later
// calls return the same copy. From then on, changes to shape, size, segments or detail have no
// effect on what mesh() returns. After editing vertices, call MarkChanged on the result.
Mesh& MeshRenderer::MakeMeshUnique() {
  if (!own_) own_ = std::make_shared<Mesh>(*mesh());
  return *own_;
}

// Keeps the caller's mesh without copying it. Null goes back to the primitive described by the
// shape fields.
void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) { own_ = std::move(m); }

// The result is in the object's own space, and empty stays set when no renderer has vertices.
VisibleBounds VisibleBoundsOf(const GameObject& object) {
  VisibleBounds out;
  const glm::mat4 toObject = glm::inverse(object.transform().localToWorldMatrix());
  for (const MeshRenderer* r : object.GetComponentsInChildren<MeshRenderer>()) {
    std::shared_ptr<const Mesh> mesh = r->mesh();
    if (!mesh || mesh->positions.empty()) continue;
    const glm::mat4 m = toObject * r->transform().localToWorldMatrix();
    const glm::vec3 a = mesh->boundsMin(), b = mesh->boundsMax();
    // The bits of i choose min or max per axis: 5 is max x, min y, max z. All eight corners are
    // needed because a rotated child can have its extremes at any of them.
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
      const glm::vec3 p(m * glm::vec4(corner, 1.0f));
      out.min = out.empty ? p : glm::min(out.min, p);
      out.max = out.empty ? p : glm::max(out.max, p);
      out.empty = false;
    }
  }
  return out;
}

namespace {
template <class M>
FieldSpec<MeshRenderer> MaterialField(const char* name, M Material::*member) {
  FieldSpec<MeshRenderer> f;
  f.name = name;
  f.read = [member](MeshRenderer& r, const json& j, LoadContext& ctx) {
    FieldCodec<M>::Read(r.material.*member, j, ctx);
  };
  return f;
}

// The texture must be an image file of the content folder, so a typo is caught when the content loads.
FieldSpec<MeshRenderer> TextureField() {
  FieldSpec<MeshRenderer> f;
  f.name = "texture";
  f.read = [](MeshRenderer& r, const json& j, LoadContext& ctx) {
    if (j.is_null()) {
      r.material.texture.clear();
      return;
    }
    std::string path;
    FieldCodec<std::string>::Read(path, j, ctx);
    // Folds the path as text before the check: "a/../../b.png" becomes "../b.png" and is refused,
    // while "a/../b.png" passes.
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    if (normal.is_absolute() || (!normal.empty() && *normal.begin() == ".."))
      throw FieldError("'" + path + "' is not a path inside the content folder");
    if (!path.empty() && !ctx.library().Exists(path))
      throw FieldError("no image file '" + path + "' in the content folder");
    // Stores the path as written, not the folded form.
    r.material.texture = path;
  };
  return f;
}

template <class M>
FieldSpec<MeshRenderer> DetailField(const char* name, M ShapeDetail::*member) {
  FieldSpec<MeshRenderer> f;
  f.name = name;
  f.read = [member](MeshRenderer& r, const json& j, LoadContext& ctx) {
    FieldCodec<M>::Read(r.detail.*member, j, ctx);
  };
  return f;
}

// A bevel is a length: negative or absurd values are content errors, not shapes.
FieldSpec<MeshRenderer> BevelField() {
  FieldSpec<MeshRenderer> f;
  f.name = "bevel";
  f.read = [](MeshRenderer& r, const json& j, LoadContext& ctx) {
    float b = 0;
    FieldCodec<float>::Read(b, j, ctx);
    // The negated range also refuses NaN. BuildPrimitive clamps further by size: a box of 1 x 1 x
    // 1 takes at most 0.9 * 0.5 = 0.45.
    if (!(b >= 0 && b <= 10)) throw FieldError("expected a bevel of 0 to 10 metres, got " + j.dump());
    r.detail.bevel = b;
  };
  return f;
}

// The top face may shrink to nothing but not turn inside out.
FieldSpec<MeshRenderer> TaperField() {
  FieldSpec<MeshRenderer> f;
  f.name = "taper";
  f.read = [](MeshRenderer& r, const json& j, LoadContext& ctx) {
    glm::vec2 t(1.0f);
    FieldCodec<glm::vec2>::Read(t, j, ctx);
    // Zero is accepted here; Reshape raises it to 0.01 when building the box.
    if (!(t.x >= 0 && t.y >= 0 && t.x <= 10 && t.y <= 10))
      throw FieldError("expected a taper of two shares from 0 to 10, got " + j.dump());
    r.detail.taper = t;
  };
  return f;
}

FieldSpec<MeshRenderer> SegmentsField() {
  FieldSpec<MeshRenderer> f;
  f.name = "segments";
  f.read = [](MeshRenderer& r, const json& j, LoadContext& ctx) {
    int n = 0;
    FieldCodec<int>::Read(n, j, ctx);
    // One or two segments are meant for planes; BuildPrimitive raises them to 3 for round shapes.
    if (n < 1 || n > 256) throw FieldError("expected 1 to 256 segments, got " + std::to_string(n));
    r.segments = n;
  };
  return f;
}
}  // namespace

}  // namespace rb

// The strings are the names content uses, so renaming one breaks existing content, while a member
// can be renamed freely.
REGISTER_BEHAVIOUR(MeshRenderer,
    Field("shape", &MeshRenderer::shape),
    Field("size", &MeshRenderer::size),
    SegmentsField(),
    BevelField(),
    TaperField(),
    DetailField("slant", &ShapeDetail::slant),
    MaterialField("color", &Material::color),
    TextureField(),
    MaterialField("tiling", &Material::tiling),
    MaterialField("offset", &Material::offset),
    MaterialField("specular", &Material::specular),
    MaterialField("emission", &Material::emission),
    Field("castShadows", &MeshRenderer::castShadows),
    Op("SetColor", &MeshRenderer::SetColor));
