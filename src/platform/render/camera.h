#pragma once
// A camera on a scene object: it looks along its object's forward axis (+Z) with +Y up and draws the
// scene into its viewport rectangle, a part of the window given in 0..1 from the bottom left (the
// picture-in-picture of a cut-scene is { 0.375, 0.6, 0.25, 0.25 }). Several cameras draw each frame, in
// the order of `depth` (lower first, so higher ones land on top); a disabled camera, or one on a hidden
// object, draws nothing.
//
//   { "type": "Camera", "fieldOfView": 60, "rect": [0, 0, 1, 1], "depth": 0, "clearFlags": "Skybox",
//     "backgroundColor": [0.35, 0.55, 0.8, 1] }
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/behaviour.h"
#include "platform/render/enum_field.h"

namespace rb {

// What a camera does to its rectangle before drawing: a sky gradient from the background colour down to
// the fog colour at the horizon, a plain colour, only the depth (the scene drawn over what lies there),
// or nothing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1;
  bool operator==(const ViewportRect&) const = default;
};

// A rectangle of whole pixels, from the bottom left of the target.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};

struct CameraRay {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0, 0, 1};
};

// A camera's view and projection at one aspect, worked out once for many points of one frame.
struct ViewportMapping {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  // As Camera::WorldToViewportPoint.
  glm::vec3 ToViewport(const glm::vec3& point) const;
};

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  ViewportRect rect;
  float depth = 0.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  glm::vec4 backgroundColor{0.36f, 0.56f, 0.82f, 1.0f};
  // The object layers (0..31) this camera draws, one bit each; all of them unless set. Particle effects
  // placed on a camera or below it (the nitro speed lines) are drawn by that camera alone.
  int cullingMask = -1;

  bool DrawsLayer(int layer) const { return (static_cast<unsigned>(cullingMask) >> (layer & 31)) & 1u; }

  void SetRect(const ViewportRect& r) { rect = r; }
  void SetRect(float x, float y, float width, float height) { rect = {x, y, width, height}; }

  // The pixels of a target of the given size that the viewport covers, clipped to the target; empty when
  // nothing of it is left. Edges are rounded, so rectangles that meet leave no gap between them.
  PixelRect PixelRectIn(int targetWidth, int targetHeight) const;
  // Width over height of that pixel rectangle (1 when it is empty).
  float AspectIn(int targetWidth, int targetHeight) const;

  // World to view space (GL convention: the camera looks down -Z there). Scale of the object is ignored.
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
  // A world point in this camera's viewport: x and y in 0..1 across its rectangle (0, 0 bottom left) and
  // z the distance in front of the camera (negative behind it).
  glm::vec3 WorldToViewportPoint(const glm::vec3& point, float aspect) const;
  ViewportMapping Mapping(float aspect) const { return {ViewMatrix(), ProjectionMatrix(aspect)}; }
  // The ray from the camera through a point of its viewport (0..1), in world space.
  CameraRay ViewportPointToRay(const glm::vec2& viewportPoint, float aspect) const;

  // The cameras that draw this frame (enabled, on active objects of the loaded scenes), in drawing order:
  // by depth, and in scene order where depths are equal.
  static std::vector<Camera*> DrawOrder(const World& world);
  // The first of those tagged "MainCamera", or nullptr.
  static Camera* Main(const World& world);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace rb

RB_ENUM_NAMES(rb::CameraClearFlags, {rb::CameraClearFlags::Skybox, "Skybox"},
              {rb::CameraClearFlags::SolidColor, "SolidColor"}, {rb::CameraClearFlags::Depth, "Depth"},
              {rb::CameraClearFlags::Nothing, "Nothing"})

template <>
struct rb::FieldCodec<rb::ViewportRect> {
  static void Read(rb::ViewportRect& v, const rb::json& j, rb::LoadContext&) {
    float f[4];
    rb::ReadFloats<4>(f, j);
    v = {f[0], f[1], f[2], f[3]};
  }
};
