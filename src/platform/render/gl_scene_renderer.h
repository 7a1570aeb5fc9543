#pragma once
// Draws the loaded scenes with OpenGL: the sun's shadow map, then every camera in order into its viewport,
// each with its sky, meshes and particles, at the quality's render scale. Internal to the renderer; the
// RenderSystem owns one while a window is attached.
#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/gl_particles.h"
#include "platform/render/gl_program.h"
#include "platform/render/quality.h"
#include "platform/render/render_stats.h"

namespace rb {
class World;
class Mesh;
class MeshRenderer;
class Camera;
class Texture;
class DirectionalLight;
class Fog;
}  // namespace rb

namespace rb::gl {

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(std::string* error);
  void Release();
  RenderStats Render(World& world, int width, int height, const QualityLevelSettings& quality);
  int uploadedMeshes() const { return static_cast<int>(meshes_.size()); }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    bool valid = false;  // the mesh of that version was whole (drawn) or broken (skipped, reported once)
    size_t vertexBytes = 0, indexBytes = 0;
    std::weak_ptr<const Mesh> mesh;
  };
  struct Item {
    const MeshRenderer* renderer;
    GpuMesh* gpu;
    glm::mat4 model;
    glm::mat3 normalMatrix;
    glm::vec3 centre;
    float radius;
    Texture* texture;
    bool transparent;
    bool mirrored;  // a negative scale turns the winding round
    int layer;
    bool ground;
  };
  struct Lighting {
    glm::vec3 toLight, color, ambient, groundAmbient;
    float shadowStrength = 0, rim = 0;
    bool wantsShadows = false;
    int fogMode = 0;
    glm::vec3 fogColor{0.0f}, fogParams{0.0f};
    bool hasSky = false;
    glm::vec3 zenith{0.0f}, horizon{0.0f}, below{0.0f}, cloudColor{1.0f};
    glm::vec4 skyParams{0.55f, 1.0f, 0.0f, 1.0f};  // curve, sun glow, clouds, cloud scale
    glm::vec4 grade{1, 1, 1, 0};                    // exposure, contrast, saturation, on
    glm::vec3 lift{0.0f}, gain{1.0f};
  };

  GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
  Texture* TextureFor(World& world, const std::string& path);
  void Collect(World& world, bool coarse);
  Lighting LightingOf(World& world) const;
  bool ShadowPass(const Camera& main, const Lighting& light, const QualityLevelSettings& q, RenderStats& stats);
  void DrawCamera(Camera& cam, int targetW, int targetH, const Lighting& light, bool shadows,
                  const QualityLevelSettings& quality, RenderStats& stats);
  // Draws items with one instanced call per run of the same mesh, texture and winding; `batch` sorts them
  // into runs first (opaque parts and the shadow map), otherwise their order is kept (transparent ones).
  void DrawInstanced(std::vector<const Item*>& items, bool batch, bool shadowPass, RenderStats& stats);
  void EnsureSceneTarget(int w, int h);
  void EnsureShadowMap(int size);
  void SweepMeshes();

  Program mesh_, meshSimple_, shadow_, sky_, skySimple_;
  ParticleBatcher particles_;
  GLuint skyVao_ = 0;
  GLuint instanceVbo_ = 0;
  std::vector<float> instances_;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int sceneW_ = 0, sceneH_ = 0;
  glm::mat4 lightViewProj_{1.0f};
  float shadowTexel_ = 0, shadowBias_ = 0;
  bool ready_ = false;

  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  std::vector<Item> items_;
  std::vector<ParticleBatcher::Effect> effects_;
  std::vector<float> scratch_;
  uint64_t frame_ = 0;
  int glErrorsLogged_ = 0;

  // Uniform locations of the mesh programs, looked up once (-1 where a program has no such uniform).
  struct MeshUniforms {
    GLint viewProj, lightViewProj, hasTexture, toLight, lightColor, ambient, cameraPos, fogMode, fogColor,
        fogParams, shadows, shadowStrength, shadowTexel, shadowBias, groundAmbient, rim, grade, lift, gain;
  };
  static MeshUniforms LocationsOf(Program& p);
  MeshUniforms u_{}, simpleU_{};
  const MeshUniforms* drawing_ = &u_;  // those of the program drawing now
  bool blendMipmaps_ = true;           // how the camera drawing now reads textures
};

}  // namespace rb::gl
