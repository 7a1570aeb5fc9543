#pragma once
// Draws particle effects as quads built on the CPU for each camera: soft puffs facing the camera, or
// streaks along the particles' velocity. Alpha-blended particles are drawn far to near, then the additive
// ones. Internal to the renderer.
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/render/gl_program.h"

namespace rb {
class Camera;
class ParticleEffect;
}

namespace rb::gl {

struct ParticleView {
  const Camera* camera = nullptr;
  glm::mat4 viewProj{1.0f};
  glm::vec3 cameraPos{0.0f}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0}, cameraForward{0, 0, 1};
  int fogMode = 0;
  glm::vec3 fogColor{0.0f}, fogParams{0.0f};
  glm::vec4 grade{1, 1, 1, 0};  // exposure, contrast, saturation, on (see the grading program text)
  glm::vec3 lift{0.0f}, gain{1.0f};
};

class ParticleBatcher {
 public:
  ~ParticleBatcher() { Release(); }
  bool Init(std::string* error);
  void Release();
  struct Effect {
    const ParticleEffect* effect;
    const Camera* owner;  // the camera the effect is placed on or below, which alone draws it; or nullptr
    int layer;
  };
  // Returns the number of particles drawn.
  int Draw(const std::vector<Effect>& effects, const ParticleView& view, int& drawCalls);

 private:
  struct Sorted {
    float distance;
    const ParticleEffect* effect;
    int index;
  };
  void AddQuad(const ParticleEffect& e, int index, const ParticleView& view);
  void Flush(int& drawCalls);

  Program program_;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<float> vertices_;
  std::vector<Sorted> sorted_;
  std::vector<const ParticleEffect*> visible_;
};

}  // namespace rb::gl
