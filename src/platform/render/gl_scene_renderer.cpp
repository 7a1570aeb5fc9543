/*
 * Draws a world once per frame: Render collects the enabled mesh renderers and particle effects,
 * works out the light, fills a shadow map from the light's side, draws the cameras in order and,
 * when the picture is scaled, stretches it over the window. Collect fills items_ and effects_,
 * which the later passes of that frame read, while meshes_ and textures_ keep GPU copies between
 * frames. The shadow pass and the cameras both draw meshes through DrawInstanced, which packs
 * per-object data into one instance buffer. Init has to succeed before Render draws anything, and
 * the GL context must be current.
 */
#include "platform/render/gl_scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/gl_work_queue.h"
#include "platform/render/lighting.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/texture.h"

namespace rb::gl {

namespace {
// With no light in the scene: a sun high up, behind and to the left of a camera looking along +Z.
const glm::vec3 kDefaultToLight = glm::normalize(glm::vec3(-0.35f, 0.85f, -0.4f));

// Six planes cut out of a view-projection matrix, used to skip objects by their bounding spheres.
// A point is inside when x, y and z lie between -w and w in clip space, and each of those limits
// is the matrix's last row plus or minus another row. This holds for perspective cameras and the
// orthographic light alike.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    glm::vec4 row[4];
    for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    planes[0] = row[3] + row[0];
    planes[1] = row[3] - row[0];
    planes[2] = row[3] + row[1];
    planes[3] = row[3] - row[1];
    planes[4] = row[3] + row[2];
    planes[5] = row[3] - row[2];
    // Dividing by the length of the normal turns the plane value into a distance in world units,
    // which Sees compares with a radius.
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }
  // A sphere is dropped only when it lies wholly behind one plane: with r = 2, a signed distance
  // of -1.5 still counts as seen and -2.5 does not. Near a corner a sphere just outside may pass,
  // which costs a draw but loses no object.
  bool Sees(const glm::vec3& c, float r) const {
    for (const auto& p : planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

// The instance record: model matrix (16 floats), normal matrix (9), colour (4), tiling, specular and
// emission (4), texture offset (2), in attribute locations 3 to 12.
constexpr GLuint kFirstInstanceAttribute = 3;
constexpr GLuint kInstanceAttributes = 10;
// 16 + 9 + 4 + 4 + 2 = 35. DrawInstanced must append the floats in this order, and the offsets in
// PointInstances must match it.
constexpr int kInstanceFloats = 35;
// A vertex: position, normal, texture coordinates, colour (white for meshes without colours).
constexpr int kVertexFloats = 12;
constexpr GLuint kVertexColorAttribute = 13;

// Makes the bound vertex array read its instances from record firstInstance on, so a run in the
// middle of the buffer can be drawn by itself. The mesh's vertex array and instanceVbo_ must both
// be bound, since glVertexAttribPointer takes the buffer bound at that moment. For firstInstance =
// 2 the base is 2 * 35 * 4 = 280 bytes, and the normal matrix starts at 280 + 16 * 4 = 344.
void PointInstances(size_t firstInstance) {
  const GLsizei stride = kInstanceFloats * sizeof(float);
  const size_t base = firstInstance * kInstanceFloats * sizeof(float);
  struct Attr {
    GLint size;
    size_t offset;  // in floats
  };
  static constexpr Attr attrs[kInstanceAttributes] = {{4, 0},  {4, 4},  {4, 8},  {4, 12}, {3, 16},
                                                      {3, 19}, {3, 22}, {4, 25}, {4, 29}, {2, 33}};
  for (GLuint i = 0; i < kInstanceAttributes; ++i)
    glVertexAttribPointer(kFirstInstanceAttribute + i, attrs[i].size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + attrs[i].offset * sizeof(float)));
}

constexpr float kPi = 3.14159265f;
constexpr float kNoFog = 1e30f;

// The distance beyond which the fog leaves nothing of a surface's own colour (less than a step of an
// 8-bit channel for the exponential kinds); kNoFog without fog.
float FullyFoggedDistance(int fogMode, const glm::vec3& params) {
  // The natural logarithm of 256: exp(-density * d) falls to 1/256 at d = ln256 / density, and the
  // squared kind takes the root. A density of 0.02 gives about 277 and 118.
  const float ln256 = 5.545f;
  switch (fogMode) {
    case 1: return std::max(params.y, params.x);
    case 2: return params.z > 0 ? ln256 / params.z : kNoFog;
    case 3: return params.z > 0 ? std::sqrt(ln256) / params.z : kNoFog;
    default: return kNoFog;
  }
}

// The length of the longest axis, so a bounding sphere scaled by it still encloses a mesh
// stretched unevenly along its own axes: a scale of (1, 3, 2) gives 3, and a radius of 2 becomes
// 6.
float MaxScale(const glm::mat4& m) {
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}
}  // namespace

SceneRenderer::~SceneRenderer() { Release(); }

bool SceneRenderer::Init(std::string* error) {
  if (!mesh_.Build("mesh", shaders::MeshVertex(shaders::kMeshVertex).c_str(),
                   shaders::Fragment(shaders::kMeshFragment).c_str(), error) ||
      !meshSimple_.Build("mesh (per vertex)", shaders::MeshVertex(shaders::kMeshSimpleVertex).c_str(),
                         shaders::Fragment(shaders::kMeshSimpleFragment).c_str(), error) ||
      !shadow_.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error) ||
      !sky_.Build("sky", shaders::kSkyVertex, shaders::Fragment(shaders::kSkyFragment).c_str(), error) ||
      !skySimple_.Build("sky (low)", shaders::kSkySimpleVertex, shaders::Fragment(shaders::kSkySimpleFragment).c_str(),
                        error) ||
      !particles_.Init(error)) {
    Release();
    return false;
  }
  u_ = LocationsOf(mesh_);
  simpleU_ = LocationsOf(meshSimple_);
  // Uniforms are set on the program in use and stay with it, so one assignment here lasts: unit 0
  // for the object's texture, unit 1 for the shadow map that DrawCamera binds.
  mesh_.Use();
  mesh_.Set("uTexture", 0);
  mesh_.Set("uShadowMap", 1);
  meshSimple_.Use();
  meshSimple_.Set("uTexture", 0);
  glUseProgram(0);
  // This vertex array stays empty: the sky is three vertices with no buffers behind them, but a
  // core profile still wants a vertex array bound.
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &instanceVbo_);
  EnsureShadowMap(1);  // something valid is always bound to the shadow sampler
  ready_ = true;
  return true;
}

// The list fills MeshUniforms by position, so it has to follow the order of the fields there. A
// name that one of the two programs lacks gives -1, which lets DrawCamera set the same uniforms
// for both.
SceneRenderer::MeshUniforms SceneRenderer::LocationsOf(Program& p) {
  return {p.Location("uViewProj"),    p.Location("uLightViewProj"), p.Location("uHasTexture"),
          p.Location("uToLight"),     p.Location("uLightColor"),    p.Location("uAmbient"),
          p.Location("uCameraPos"),   p.Location("uFogMode"),       p.Location("uFogColor"),
          p.Location("uFogParams"),   p.Location("uShadows"),       p.Location("uShadowStrength"),
          p.Location("uShadowTexel"), p.Location("uShadowBias"),    p.Location("uGroundAmbient"),
          p.Location("uRim"),         p.Location("uGrade"),         p.Location("uLift"),
          p.Location("uGain")};
}

// Deletes the GL objects and zeroes their names, so a second call, such as the destructor's after
// a failed Init, has nothing left to delete. A mesh entry that was never uploaded has zero names,
// which the glDelete calls ignore.
void SceneRenderer::Release() {
  for (auto& [id, g] : meshes_) {
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    glDeleteVertexArrays(1, &g.vao);
  }
  meshes_.clear();
  textures_.clear();
  mesh_.Release();
  meshSimple_.Release();
  shadow_.Release();
  sky_.Release();
  skySimple_.Release();
  particles_.Release();
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  instanceVbo_ = 0;
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (sceneColor_) glDeleteTextures(1, &sceneColor_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  skyVao_ = shadowFbo_ = shadowTex_ = sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
  shadowSize_ = sceneW_ = sceneH_ = 0;
  ready_ = false;
}

// ---------------------------------------------------------------- resources

SceneRenderer::GpuMesh* SceneRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
  // A mesh seen for the first time gets a blank entry. Items keep pointers to these entries while
  // Collect goes on adding others, so the container must not move its elements.
  GpuMesh& g = meshes_[mesh->id()];
  if (g.version == mesh->version() && (g.vao || !g.valid)) return &g;
  if (!mesh->Valid()) {
    // A mesh changed at run time into something that cannot be drawn: leave it out, and say so once.
    if (g.valid || g.version == 0)
      log::Warn("a mesh of {} vertices cannot be drawn: its arrays disagree or an index is out of range",
                mesh->positions.size());
    g.valid = false;
    // Storing the version of a bad mesh as well keeps it from being checked and reported again
    // until it changes.
    g.version = mesh->version();
    g.mesh = mesh;
    return &g;
  }
  g.valid = true;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    // The index buffer binding is part of the vertex array, so the array is bound first, and
    // unbound at the end to keep later bindings out of it.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const GLsizei stride = kVertexFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(kVertexColorAttribute);
    glVertexAttribPointer(kVertexColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(8 * sizeof(float)));
    // Per-instance attributes come from the instance buffer; where in it is set before each draw.
    for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + kInstanceAttributes; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  } else {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  }
  scratch_.clear();
  scratch_.reserve(mesh->positions.size() * kVertexFloats);
  const bool colored = !mesh->colors.empty();
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    const auto &p = mesh->positions[i], &n = mesh->normals[i];
    const auto& t = mesh->uvs[i];
    const glm::vec4 c = colored ? mesh->colors[i] : glm::vec4(1.0f);
    scratch_.insert(scratch_.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a});
  }
  const size_t vb = scratch_.size() * sizeof(float), ib = mesh->indices.size() * sizeof(uint32_t);
  // A mesh that has changed once will change again (dents): keep its buffers and rewrite them in place.
  const GLenum usage = g.version ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // The byte counts record the capacity of the buffers, not what is in use: a mesh that shrinks
  // from 100 vertices to 80 rewrites 3840 of its 4800 bytes and can grow back without a new
  // allocation. indexCount limits drawing to the current indices.
  if (g.version && vb <= g.vertexBytes) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), scratch_.data());
  } else {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb), scratch_.data(), usage);
    g.vertexBytes = vb;
  }
  if (g.version && ib <= g.indexBytes) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), mesh->indices.data());
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ib), mesh->indices.data(), usage);
    g.indexBytes = ib;
  }
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(mesh->indices.size());
  g.version = mesh->version();
  g.mesh = mesh;
  return &g;
}

// Frees the buffers of meshes that nobody owns any more; the entries hold weak pointers, so the
// cache keeps no mesh alive. Items point into meshes_, so this may run only after the frame's
// drawing; Collect rebuilds them before the next.
void SceneRenderer::SweepMeshes() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.mesh.expired()) {
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      glDeleteVertexArrays(1, &it->second.vao);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

// Loads a texture the first time its path is asked for and afterwards answers from textures_. A
// file that changes on disk is not read again until Release empties the cache. Null means drawing
// without a texture.
Texture* SceneRenderer::TextureFor(World& world, const std::string& path) {
  if (path.empty()) return nullptr;
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second.get();
  std::string error;
  std::shared_ptr<Texture> tex;
  if (auto image = LoadImageFile(world.content().FullPath(path), &error)) tex = Texture::FromImage(*image, {}, &error);
  if (!tex) log::Warn("texture '{}' not used: {}", path, error);
  textures_[path] = tex;  // a failure is remembered too: it is reported once
  return tex.get();
}

void SceneRenderer::EnsureShadowMap(int size) {
  if (size == shadowSize_ && shadowTex_) return;
  if (!shadowTex_) glGenTextures(1, &shadowTex_);
  if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup gives the result of reference <= stored depth instead of the
  // depth itself, and linear filtering can blend neighbouring results into softer edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  shadowSize_ = size;
}

void SceneRenderer::EnsureSceneTarget(int w, int h) {
  if (sceneFbo_ && w == sceneW_ && h == sceneH_) return;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has no mipmaps, and the default minifying filter would need them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  sceneW_ = w;
  sceneH_ = h;
}

// ---------------------------------------------------------------- the frame

void SceneRenderer::Collect(World& world, bool coarse) {
  // The lists are made once for all cameras; layers and view frustums are tested later, per
  // camera.
  items_.clear();
  effects_.clear();
  world.ForEachObject(
      [&](GameObject& o) {
        for (const auto& b : o.behaviours()) {
          if (!b->isActiveAndEnabled() || b->destroyed()) continue;
          if (auto* r = dynamic_cast<MeshRenderer*>(b.get())) {
            std::shared_ptr<const Mesh> mesh = coarse && r->coarseMesh ? r->coarseMesh : r->mesh();
            if (!mesh || mesh->indices.empty()) continue;
            GpuMesh* gpu = Upload(mesh);
            if (!gpu->valid) continue;
            // Only the material's alpha makes an item transparent, not its texture: 254/255 =
            // 0.996 is under the limit and gets blended, 1.0 is opaque.
            Item it{r, gpu, o.transform().localToWorldMatrix(), glm::mat3(1.0f), {}, 0, nullptr,
                    r->material.color.a < 0.999f, false, o.layer, r->ground};
            // The inverse transpose keeps normals at right angles to surfaces stretched unevenly:
            // a scale of (2, 1, 1) gives (0.5, 1, 1).
            it.normalMatrix = glm::inverseTranspose(glm::mat3(it.model));
            it.mirrored = glm::determinant(glm::mat3(it.model)) < 0;
            it.centre = glm::vec3(it.model * glm::vec4(mesh->boundsCentre(), 1.0f));
            it.radius = mesh->boundsRadius() * MaxScale(it.model);
            it.texture = TextureFor(world, r->material.texture);
            items_.push_back(it);
          } else if (auto* e = dynamic_cast<ParticleEffect*>(b.get())) {
            if (e->particleCount() > 0) effects_.push_back({e, o.GetComponentInParent<Camera>(), o.layer});
          }
        }
      },
      false);
}

SceneRenderer::Lighting SceneRenderer::LightingOf(World& world) const {
  Lighting l;
  if (DirectionalLight* d = DirectionalLight::Active(world)) {
    l.toLight = -glm::normalize(d->direction());
    l.color = glm::vec3(d->color) * d->intensity;
    l.ambient = glm::vec3(d->ambientColor);
    // Alpha 0 in the ground colour means it is not set, and 55 % of the ambient light is used
    // instead: 0.42 becomes 0.231.
    l.groundAmbient = d->groundColor.a > 0 ? glm::vec3(d->groundColor) : l.ambient * 0.55f;
    l.shadowStrength = std::clamp(d->shadowStrength, 0.0f, 1.0f);
    l.rim = std::max(d->rimStrength, 0.0f);
    l.wantsShadows = d->shadows;
  } else {
    l.toLight = kDefaultToLight;
    l.color = glm::vec3(1.0f, 0.97f, 0.92f);
    l.ambient = glm::vec3(0.42f, 0.46f, 0.55f);
    l.groundAmbient = l.ambient * 0.55f;
  }
  if (Sky* sky = Sky::Active(world)) {
    l.hasSky = true;
    l.zenith = glm::vec3(sky->zenithColor);
    l.horizon = glm::vec3(sky->horizonColor);
    l.below = glm::vec3(sky->groundColor);
    l.cloudColor = glm::vec3(sky->cloudColor);
    l.skyParams = {std::max(sky->curve, 0.05f), std::max(sky->sunGlow, 0.0f), std::clamp(sky->clouds, 0.0f, 1.0f),
                   std::max(sky->cloudScale, 0.05f)};
  }
  if (ColorGrading* g = ColorGrading::Active(world)) {
    l.grade = {std::max(g->exposure, 0.0f), std::max(g->contrast, 0.0f), std::max(g->saturation, 0.0f), 1.0f};
    l.lift = glm::vec3(g->lift);
    l.gain = glm::vec3(g->gain);
  }
  if (Fog* f = Fog::Active(world)) {
    // Zero means no fog to drawSky and FullyFoggedDistance, so the modes are shifted up by one.
    l.fogMode = 1 + static_cast<int>(f->mode);
    l.fogColor = glm::vec3(f->color);
    l.fogParams = {f->startDistance, f->endDistance, f->density};
  }
  return l;
}

// Fits an orthographic box around the area ahead of the main camera, draws the casters' depth into
// it, and leaves lightViewProj_, shadowTexel_ and shadowBias_ for DrawCamera. False means that
// nothing casts a shadow in the box. The shadow framebuffer and viewport stay set, so Render must
// bind its own target afterwards.
bool SceneRenderer::ShadowPass(const Camera& main, const Lighting& light, const QualityLevelSettings& q,
                               RenderStats& stats) {
  EnsureShadowMap(q.shadowMapSize);
  // Half the side of the box. A shadow distance of 60 gives r = 30 and a centre 27 ahead of the
  // camera, so the box holds a sphere reaching from 3 behind the camera to 57 ahead.
  const float r = std::max(q.shadowDistance * 0.5f, 1.0f);
  const Transform& ct = main.transform();
  const glm::vec3 centre = ct.position() + ct.forward() * (r * 0.9f);
  const glm::vec3 dir = -light.toLight;  // the way the light travels
  // lookAt cannot form its axes when up is parallel to the light, so an almost vertical light
  // takes Z instead.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The eye stays at the origin, so the view is a pure rotation and the grid used for snapping
  // does not move with the camera.
  const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), dir, up);
  // Keep the map's texels fixed in the world as the camera moves, so shadow edges do not crawl.
  glm::vec3 c = glm::vec3(view * glm::vec4(centre, 1.0f));
  // With r = 30 and a map of 2048, a texel is 60 / 2048 = 0.0293 wide; c.x = 1.0 is then 34.13
  // texels and snaps to 34, or 0.996.
  const float texel = 2 * r / static_cast<float>(q.shadowMapSize);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  const float reachBack = 120.0f;  // casters up to this far towards the sun still throw shadows in
  // The view looks along -Z, so the distance along the light is -c.z. Only the near side moves
  // back by reachBack, which makes the range 2 * r + 120, or 180 for r = 30.
  const float nearD = -c.z - r - reachBack, farD = -c.z + r;
  lightViewProj_ = glm::ortho(c.x - r, c.x + r, c.y - r, c.y + r, nearD, farD) * view;
  shadowTexel_ = 1.0f / static_cast<float>(q.shadowMapSize);
  shadowBias_ = texel / (farD - nearD);

  Frustum frustum(lightViewProj_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both sides of a surface cast, so the winding of open or mirrored meshes does not matter. The
  // polygon offset pushes the stored depth away from the light to keep surfaces from shadowing
  // themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  shadow_.Use();
  shadow_.Set("uLightViewProj", lightViewProj_);
  std::vector<const Item*> casters;
  for (const Item& it : items_)
    if (it.renderer->castShadows && !it.transparent && frustum.Sees(it.centre, it.radius)) casters.push_back(&it);
  stats.shadowCasters = static_cast<int>(casters.size());
  DrawInstanced(casters, true, true, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
  return stats.shadowCasters > 0;
}

// Draws the items as runs of neighbours that share a mesh and, outside the shadow pass, texture
// and mirroring, with one instanced call per run. With batch the list is sorted first to make the
// runs long; without it the caller's order stands and only items already side by side are joined.
// Outside the shadow pass, drawing_ must hold the locations of the program in use.
void SceneRenderer::DrawInstanced(std::vector<const Item*>& items, bool batch, bool shadowPass, RenderStats& stats) {
  if (items.empty()) return;
  auto sameRun = [shadowPass](const Item* a, const Item* b) {
    return a->gpu == b->gpu && (shadowPass || (a->texture == b->texture && a->mirrored == b->mirrored));
  };
  // Runs are keyed by GL names, which follow the scene's order, not by where the heap put things, and keep
  // the scene's order within a run: otherwise the order of draws (and so which of two surfaces at the same
  // depth shows) changes from one run of the game to the next.
  if (batch)
    std::stable_sort(items.begin(), items.end(), [](const Item* a, const Item* b) {
      const auto key = [](const Item* i) {
        return std::tuple(i->gpu->vao, i->texture ? i->texture->id() : 0u, i->mirrored);
      };
      return key(a) < key(b);
    });
  instances_.clear();
  instances_.reserve(items.size() * kInstanceFloats);
  for (const Item* it : items) {
    const Material& m = it->renderer->material;
    const float* model = &it->model[0][0];
    const float* normal = &it->normalMatrix[0][0];
    instances_.insert(instances_.end(), model, model + 16);
    instances_.insert(instances_.end(), normal, normal + 9);
    // A flashing part turns towards white and glows, so it reads as lit up whatever the light.
    const float flash = std::clamp(it->renderer->flash, 0.0f, 1.0f);
    const glm::vec3 rgb = glm::mix(glm::vec3(m.color), glm::vec3(1.0f), flash);
    instances_.insert(instances_.end(), {rgb.r, rgb.g, rgb.b, m.color.a, m.tiling.x, m.tiling.y, m.specular,
                                         std::max(m.emission, flash), m.offset.x, m.offset.y});
  }
  // The runs share one upload. glBufferData gives the buffer fresh storage, so data that earlier
  // draws still read is not overwritten. The buffer stays bound through the loop for
  // PointInstances, because the GL_ARRAY_BUFFER binding is not part of a vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)), instances_.data(),
               GL_STREAM_DRAW);
  for (size_t first = 0; first < items.size();) {
    size_t end = first + 1;
    while (end < items.size() && sameRun(items[first], items[end])) ++end;
    const Item& it = *items[first];
    if (!shadowPass) {
      // The view mirrors Z (see Camera::ViewMatrix), so outward faces wind clockwise on screen; a mirroring
      // scale on the object turns that round again.
      glFrontFace(it.mirrored ? GL_CCW : GL_CW);
      glUniform1i(drawing_->hasTexture, it.texture ? 1 : 0);
      if (it.texture) {
        it.texture->Bind(0);
        it.texture->SetMipmapBlending(blendMipmaps_);
      }
    }
    glBindVertexArray(it.gpu->vao);
    PointInstances(first);
    const auto count = static_cast<GLsizei>(end - first);
    glDrawElementsInstanced(GL_TRIANGLES, it.gpu->indexCount, GL_UNSIGNED_INT, nullptr, count);
    if (WorkQueue* work = WorkQueue::Current())
      work->Submitted(static_cast<uint64_t>(it.gpu->indexCount / 3) * static_cast<uint64_t>(count));
    ++stats.drawCalls;
    // Shadow triangles are reported to the work queue but left out of this count, while drawCalls
    // includes both passes.
    if (!shadowPass) stats.triangles += it.gpu->indexCount / 3 * count;
    first = end;
  }
  glBindVertexArray(0);
}

// Draws one camera into its rectangle of the bound target: clear or sky, opaque items, ground,
// late sky, transparent items, particles. Blended things come last because they need what lies
// behind them in place. tw and th are the target's size, which may be smaller than the window's.
void SceneRenderer::DrawCamera(Camera& cam, int tw, int th, const Lighting& light, bool shadows,
                               const QualityLevelSettings& q, RenderStats& stats) {
  const bool simple = q.simpleShading;
  const float minPixelRadius = q.minPixelRadius;
  const int shadowTaps = q.shadowMapSize >= 2048 ? 2 : 1;
  const PixelRect pr = cam.PixelRectIn(tw, th);
  if (pr.empty()) return;
  ++stats.cameras;
  glViewport(pr.x, pr.y, pr.width, pr.height);
  glScissor(pr.x, pr.y, pr.width, pr.height);
  // glClear ignores the viewport but obeys the scissor; without it a camera in a corner would wipe
  // the whole picture.
  glEnable(GL_SCISSOR_TEST);
  const float aspect = static_cast<float>(pr.width) / static_cast<float>(pr.height);
  const glm::mat4 viewProj = cam.ProjectionMatrix(aspect) * cam.ViewMatrix();
  const glm::vec3 camPos = cam.transform().position();
  const glm::vec3 bg(cam.backgroundColor);

  // The sky. The low quality draws it after the opaque parts, tested against their depth, so it shades
  // only the pixels they leave open (the same picture: nothing opaque blends with what is behind it).
  const auto drawSky = [&](bool behindOpaque) {
    if (behindOpaque) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);  // the sky lies on the far plane, where the cleared depth is
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    Program& sky = simple ? skySimple_ : sky_;
    sky.Use();
    sky.Set("uInverseViewProj", glm::inverse(viewProj));
    // Without a Sky in the scene the gradient is made up: the background colour above, the fog
    // colour or a half-white background at the horizon, and 75 % of that below.
    const glm::vec3 horizon = light.fogMode ? light.fogColor : glm::mix(bg, glm::vec3(1.0f), 0.5f);
    sky.Set("uZenith", light.hasSky ? light.zenith : bg);
    sky.Set("uHorizon", light.hasSky ? light.horizon : horizon);
    sky.Set("uBelow", light.hasSky ? light.below : horizon * 0.75f);
    sky.Set("uSkyParams", light.skyParams);
    sky.Set("uGrade", light.grade);
    sky.Set("uLift", light.lift);
    sky.Set("uGain", light.gain);
    if (!simple) {
      sky.Set("uCloudColor", light.cloudColor);
      sky.Set("uToLight", light.toLight);
      sky.Set("uLightColor", light.color);
    }
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
  };
  const bool skyLast = simple && cam.clearFlags == CameraClearFlags::Skybox;

  // glClear leaves the depth buffer alone while the depth mask is off.
  glDepthMask(GL_TRUE);
  switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT);
      if (!skyLast) drawSky(false);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(bg.r, bg.g, bg.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }

  Frustum frustum(viewProj);
  // Pixels per metre at one metre in front of the camera, and how far the fog hides everything.
  const float pixelsPerMetre =
      static_cast<float>(pr.height) * 0.5f / std::tan(std::clamp(cam.fieldOfView, 1.0f, 179.0f) * 0.5f * kPi / 180);
  const float fogged = minPixelRadius > 0 ? FullyFoggedDistance(light.fogMode, light.fogParams) : kNoFog;
  std::vector<const Item*> opaque, ground, transparent;
  opaque.reserve(items_.size());
  for (const Item& it : items_) {
    if (!cam.DrawsLayer(it.layer) || !frustum.Sees(it.centre, it.radius)) continue;
    if (minPixelRadius > 0) {
      // Skips what the fog hides even at its nearest point, and what would look too small. The
      // radius on screen is radius * pixelsPerMetre / d, multiplied out so that d = 0 needs no
      // division. At 1080 pixels and 60 degrees pixelsPerMetre is 935: with a limit of 1, a radius
      // of 0.1 is dropped at distance 100 (0.94 pixels) and kept at 90 (1.04).
      const float d = glm::length(it.centre - camPos);
      if (d - it.radius > fogged || it.radius * pixelsPerMetre < minPixelRadius * d) continue;
    }
    (it.transparent ? transparent : q.groundLast && it.ground ? ground : opaque).push_back(&it);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  (simple ? meshSimple_ : mesh_).Use();
  drawing_ = simple ? &simpleU_ : &u_;
  const MeshUniforms& u = *drawing_;
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, &lightViewProj_[0][0]);
  glUniform3f(u.toLight, light.toLight.x, light.toLight.y, light.toLight.z);
  glUniform3f(u.lightColor, light.color.r, light.color.g, light.color.b);
  glUniform3f(u.ambient, light.ambient.r, light.ambient.g, light.ambient.b);
  glUniform3f(u.groundAmbient, light.groundAmbient.r, light.groundAmbient.g, light.groundAmbient.b);
  glUniform1f(u.rim, light.rim);
  glUniform4f(u.grade, light.grade.x, light.grade.y, light.grade.z, light.grade.w);
  glUniform3f(u.lift, light.lift.r, light.lift.g, light.lift.b);
  glUniform3f(u.gain, light.gain.r, light.gain.g, light.gain.b);
  glUniform3f(u.cameraPos, camPos.x, camPos.y, camPos.z);
  glUniform1i(u.fogMode, light.fogMode);
  glUniform3f(u.fogColor, light.fogColor.r, light.fogColor.g, light.fogColor.b);
  glUniform3f(u.fogParams, light.fogParams.x, light.fogParams.y, light.fogParams.z);
  glUniform1i(u.shadows, shadows ? shadowTaps : 0);
  glUniform1f(u.shadowStrength, light.shadowStrength);
  glUniform1f(u.shadowTexel, shadowTexel_);
  glUniform1f(u.shadowBias, shadowBias_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glActiveTexture(GL_TEXTURE0);
  blendMipmaps_ = q.blendMipmaps;
  DrawInstanced(opaque, true, false, stats);
  if (!ground.empty()) {
    // After what stands on it, so the depth test skips the ground hidden behind that. It loses depth ties,
    // as it did when it came first and the parts drawn after it won them.
    glDepthFunc(GL_LESS);
    DrawInstanced(ground, true, false, stats);
    glDepthFunc(GL_LEQUAL);
  }
  if (skyLast) {
    // The front face is whatever the last run left, so culling goes off for the sky's triangle.
    // drawSky also switches programs, so the mesh program is put back for the transparent items;
    // its uniforms are still set.
    glDisable(GL_CULL_FACE);
    drawSky(true);
    glEnable(GL_CULL_FACE);
    (simple ? meshSimple_ : mesh_).Use();
  }

  if (!transparent.empty()) {
    // Farthest first, so nearer surfaces blend over farther ones; squared distances give the same
    // order without a root. Batching is off for this list, as sorting by mesh would undo the
    // order.
    std::sort(transparent.begin(), transparent.end(), [&](const Item* a, const Item* b) {
      return glm::dot(a->centre - camPos, a->centre - camPos) > glm::dot(b->centre - camPos, b->centre - camPos);
    });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so opaque things hide these, but not written, so no transparent item
    // cuts out another.
    glDepthMask(GL_FALSE);
    DrawInstanced(transparent, false, false, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glFrontFace(GL_CCW);

  if (!effects_.empty()) {
    // This q is the camera's rotation and hides the quality settings of the same name inside the
    // block. The camera looks along its own +Z.
    const glm::quat q = cam.transform().rotation();
    ParticleView pv;
    pv.camera = &cam;
    pv.viewProj = viewProj;
    pv.cameraPos = camPos;
    pv.cameraRight = q * glm::vec3(1, 0, 0);
    pv.cameraUp = q * glm::vec3(0, 1, 0);
    pv.cameraForward = q * glm::vec3(0, 0, 1);
    pv.fogMode = light.fogMode;
    pv.fogColor = light.fogColor;
    pv.fogParams = light.fogParams;
    pv.grade = light.grade;
    pv.lift = light.lift;
    pv.gain = light.gain;
    stats.particles += particles_.Draw(effects_, pv, stats.drawCalls);
  }
}

RenderStats SceneRenderer::Render(World& world, int width, int height, const QualityLevelSettings& q) {
  RenderStats stats;
  stats.width = width;
  stats.height = height;
  if (!ready_ || width <= 0 || height <= 0) return stats;
  ++frame_;
  Collect(world, q.coarseMeshes);
  const Lighting light = LightingOf(world);
  const std::vector<Camera*> cameras = Camera::DrawOrder(world);

  // The camera that covers the most of the window decides where the shadow map lies.
  const Camera* main = nullptr;
  // Starting at 0 with a strict comparison leaves out cameras without area and, on a tie, keeps
  // the first in draw order.
  int mainArea = 0;
  for (Camera* c : cameras) {
    PixelRect r = c->PixelRectIn(width, height);
    if (r.width * r.height > mainArea) main = c, mainArea = r.width * r.height;
  }
  bool shadows = false;
  if (q.shadows && light.wantsShadows && main && !items_.empty()) shadows = ShadowPass(*main, light, q, stats);

  // With no camera to draw, the window is only cleared: no smaller picture to stretch over it.
  bool anyCamera = false;
  for (Camera* c : cameras) anyCamera = anyCamera || !c->PixelRectIn(width, height).empty();
  const float scale = std::clamp(q.renderScale, 0.1f, 1.0f);
  const bool scaled = scale < 0.999f && anyCamera;
  // A window of 1920 x 1080 at scale 0.75 is drawn at 1440 x 810; the lower limit of 1 keeps a
  // tiny window from rounding to 0.
  const int tw = scaled ? std::max(1, static_cast<int>(std::lround(width * scale))) : width;
  const int th = scaled ? std::max(1, static_cast<int>(std::lround(height * scale))) : height;
  if (scaled) EnsureSceneTarget(tw, th);
  glBindFramebuffer(GL_FRAMEBUFFER, scaled ? sceneFbo_ : 0);
  stats.sceneWidth = tw;
  stats.sceneHeight = th;

  // Whatever no camera covers is black.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, tw, th);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (Camera* c : cameras) DrawCamera(*c, tw, th, light, shadows, q, stats);

  if (scaled) {
    // The scissor would clip the blit too, and a camera drawn before leaves it on.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, tw, th, 0, 0, width, height, GL_COLOR_BUFFER_BIT, q.sharpStretch ? GL_NEAREST : GL_LINEAR);
  }

  // Leave plain state for whoever draws next (the user interface): the window's framebuffer, the whole
  // window as viewport, no depth test, blending or culling, no program, buffers or textures bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glUseProgram(0);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  if (frame_ % 300 == 0) SweepMeshes();
  // Reads until no error is left, so that old ones are not blamed on the next frame, but logs only
  // the first five: one that repeats every frame would flood the log.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
    if (glErrorsLogged_ < 5) {
      ++glErrorsLogged_;
      log::Warn("GL error 0x{:x} while drawing the scene", static_cast<unsigned>(e));
    }
  return stats;
}

}  // namespace rb::gl
