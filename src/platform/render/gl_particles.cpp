/*
 * Builds particle quads in world space on the CPU and draws them in at most two calls per camera,
 * one for each kind of blending. Draw filters the effects for the camera, sorts the alpha-blended
 * particles, and has AddQuad append vertices that Flush uploads and empties. Init must succeed
 * before Draw, and both need a current GL context. The vectors are members so that their storage
 * is reused from one draw to the next.
 */
#include "platform/render/gl_particles.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/camera.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/particles.h"

namespace rb::gl {

namespace {
// Must match both the attribute offsets in Init and the values AddQuad appends, or every later
// vertex is read out of place.
constexpr int kFloatsPerVertex = 10;  // position 3, uv and kind 3, colour 4
}

bool ParticleBatcher::Init(std::string* error) {
  // A failed build returns before any GL object is created.
  if (!program_.Build("particles", shaders::kParticleVertex, shaders::Fragment(shaders::kParticleFragment).c_str(),
                      error))
    return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // Bound before the pointers are set, because each glVertexAttribPointer records the buffer bound
  // at that moment into the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  // Offsets are in bytes: this attribute starts at 12 and the colour at 24, in a vertex of 40.
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void ParticleBatcher::Release() {
  program_.Release();
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  // Zeroed so that the destructor's call after an explicit Release does not delete the names
  // again.
  vbo_ = vao_ = 0;
}

void ParticleBatcher::AddQuad(const ParticleEffect& e, int index, const ParticleView& view) {
  const Particle& p = e.particles()[static_cast<size_t>(index)];
  const ParticleSettings& s = e.effect;
  glm::vec3 pos = p.position, vel = p.velocity;
  if (s.localSpace) {
    const Transform& t = e.transform();
    glm::quat q = t.rotation();
    pos = t.position() + q * pos;
    vel = q * vel;
  }
  const glm::vec4 c = e.ColorOf(p);
  const float size = e.SizeOf(p);
  glm::vec3 corner[4];
  glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  float kind = 0;
  float speed = glm::length(vel);
  // A particle that barely moves has no direction to stretch along, so it falls through to the
  // quad facing the camera.
  if (s.look == ParticleLook::Stretched && speed > 1e-3f) {
    glm::vec3 axis = vel / speed;
    glm::vec3 toCam = view.cameraPos - pos;
    glm::vec3 side = glm::cross(axis, toCam);
    float sl = glm::length(side);
    // The side is perpendicular to both the motion and the line to the camera, which turns the
    // streak's flat face to the viewer. When the particle flies straight at or away from the
    // camera the cross product vanishes, and the camera's right stands in.
    side = sl > 1e-5f ? side / sl * (size * 0.5f) : view.cameraRight * (size * 0.5f);
    // The streak trails behind the particle: speed 10, stretch 0.05 and size 0.2 give a length of
    // 0.7.
    glm::vec3 tail = pos - axis * (speed * s.stretch + size);
    corner[0] = tail - side;
    corner[1] = pos - side;
    corner[2] = pos + side;
    corner[3] = tail + side;
    kind = 1;
  } else if (s.look == ParticleLook::GroundRing) {
    // Flat on the ground plane, whatever the camera.
    const glm::vec3 r(size * 0.5f, 0, 0), u(0, 0, size * 0.5f);
    corner[0] = pos - r - u;
    corner[1] = pos + r - u;
    corner[2] = pos + r + u;
    corner[3] = pos - r + u;
    kind = 3;
  } else {
    glm::vec3 r = view.cameraRight * (size * 0.5f), u = view.cameraUp * (size * 0.5f);
    if (s.look == ParticleLook::Chunk) kind = 2;
    corner[0] = pos - r - u;
    corner[1] = pos + r - u;
    corner[2] = pos + r + u;
    corner[3] = pos - r + u;
  }
  // Two triangles along the diagonal from corner 0 to 2, so each particle takes 6 vertices, or 60
  // floats.
  static constexpr int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) {
    vertices_.insert(vertices_.end(), {corner[i].x, corner[i].y, corner[i].z, uv[i].x, uv[i].y, kind, c.r, c.g,
                                       c.b, c.a});
  }
}

void ParticleBatcher::Flush(int& drawCalls) {
  if (vertices_.empty()) return;
  // The array buffer binding is not part of the vertex array, so it must be set again here. The
  // program, vertex array and blend function are those Draw has set.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / kFloatsPerVertex));
  ++drawCalls;
  vertices_.clear();
}

int ParticleBatcher::Draw(const std::vector<Effect>& all, const ParticleView& view, int& drawCalls) {
  sorted_.clear();
  visible_.clear();
  // An effect with an owner is kept only for that camera, and one without is kept for every camera
  // whose mask includes its layer. With no camera in the view, layers are not tested and only
  // effects without an owner remain.
  for (const Effect& e : all)
    if ((!e.owner || e.owner == view.camera) && (!view.camera || view.camera->DrawsLayer(e.layer)))
      visible_.push_back(e.effect);
  const std::vector<const ParticleEffect*>& effects = visible_;
  int additive = 0;
  for (const ParticleEffect* e : effects) {
    if (e->effect.blend == ParticleBlend::Additive) {
      // Adding colours gives the same sum in any order, so these particles are only counted here
      // and need no sorting.
      additive += e->particleCount();
      continue;
    }
    const glm::vec3 origin = e->effect.localSpace ? e->transform().position() : glm::vec3(0.0f);
    for (int i = 0; i < e->particleCount(); ++i) {
      glm::vec3 p = e->particles()[static_cast<size_t>(i)].position;
      // The same placement as in AddQuad; the two must agree or particles are sorted by positions
      // they are not drawn at.
      if (e->effect.localSpace) p = origin + e->transform().rotation() * p;
      // Depth along the view direction, not straight-line distance, so particles in a plane facing
      // the camera sort as equals.
      sorted_.push_back({glm::dot(p - view.cameraPos, view.cameraForward), e, i});
    }
  }
  // Returns before any GL state is touched.
  if (sorted_.empty() && additive == 0) return 0;

  program_.Use();
  program_.Set("uViewProj", view.viewProj);
  program_.Set("uCameraPos", view.cameraPos);
  program_.Set("uFogMode", view.fogMode);
  program_.Set("uFogColor", view.fogColor);
  program_.Set("uFogParams", view.fogParams);
  program_.Set("uGrade", view.grade);
  program_.Set("uLift", view.lift);
  program_.Set("uGain", view.gain);
  glBindVertexArray(vao_);
  glEnable(GL_BLEND);
  // Particles must not write depth, or a near one would hide those drawn after it behind its
  // transparent parts.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);

  std::sort(sorted_.begin(), sorted_.end(), [](const Sorted& a, const Sorted& b) { return a.distance > b.distance; });
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const Sorted& s : sorted_) AddQuad(*s.effect, s.index, view);
  // Has to run before the blend function changes, since vertices still waiting would be drawn with
  // the additive one.
  Flush(drawCalls);

  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  for (const ParticleEffect* e : effects)
    if (e->effect.blend == ParticleBlend::Additive)
      for (int i = 0; i < e->particleCount(); ++i) AddQuad(*e, i, view);
  Flush(drawCalls);

  // Depth writes are turned back on because the mask also governs clearing: a later depth clear
  // would do nothing without this.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return static_cast<int>(sorted_.size()) + additive;
}

}  // namespace rb::gl
