#pragma once
// Markers that make the live enemies easy to find: over each enemy on screen a foe-red chevron and a
// small health bar, and for each enemy off screen a foe-red arrow at the screen's edge pointing toward it.
// The enemies are those of the scene registry's live enemy list; a marker goes as soon as its enemy dies
// or leaves the list.
//
// The behaviour sits on a canvas drawn under the heads-up display and builds its marker objects itself.
// Markers show only while the heads-up display is shown and the main camera's picture is not covered by
// another camera (an intro shot). Nothing on them takes the pointer.
//
//   { "type": "EnemyMarkers", "foeColor": [0.95, 0.2, 0.12, 1], "edgeMargin": 44 }
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/ui/sprite.h"

namespace rb {
namespace ui {
class Image;
class RectTransform;
}  // namespace ui
}  // namespace rb

namespace ramblast {

class EnemyMarkers : public rb::Behaviour {
 public:
  glm::vec4 foeColor{0.95f, 0.2f, 0.12f, 1.0f};  // "foeColor": chevron, bar and arrow
  float markerLift = 0.8f;                       // "markerLift": metres above the top of the enemy
  float edgeMargin = 44;                         // "edgeMargin": canvas units from an arrow to the edge

  struct Marker {
    rb::Ref<rb::GameObject> enemy;
    rb::Ref<rb::GameObject> over;   // chevron and bar, over the enemy
    rb::Ref<rb::ui::Image> fill;    // the bar's filled part
    rb::Ref<rb::GameObject> arrow;  // at the edge, toward the enemy
    rb::Ref<rb::ui::RectTransform> overRect, arrowRect;  // their rectangles
    float top = 1.5f;               // metres from the enemy's origin to the top of what it shows
  };
  const std::vector<Marker>& markers() const { return markers_; }
  const Marker* MarkerOf(const rb::GameObject* enemy) const;
  // Whether the markers are shown this frame (the heads-up display is up and the main camera draws).
  bool shown() const;

  // Where a world point is on screen for a camera, in canvas units of a canvas of `canvasSize`; and
  // whether it lies inside the screen less `margin`. `toward` is the unit direction on screen from the
  // screen's centre toward the point; for a point behind the camera, down and to the side to turn to.
  struct ScreenPlace {
    glm::vec2 position{0.0f};
    glm::vec2 toward{0.0f, -1.0f};
    bool inside = false;
  };
  static ScreenPlace Place(const rb::Camera& camera, glm::vec2 canvasSize, const glm::vec3& point, float margin);
  // The same, with the camera's matrices for the canvas worked out once for the points of a frame.
  struct Mapping {
    const rb::Camera* camera = nullptr;
    glm::vec2 canvasSize{0.0f};
    rb::ViewportMapping viewport;
    glm::quat toCamera{1.0f, 0.0f, 0.0f, 0.0f};  // world to the camera's axes
    glm::vec3 cameraPosition{0.0f};
  };
  static Mapping MappingFor(const rb::Camera& camera, glm::vec2 canvasSize);
  static ScreenPlace Place(const Mapping& mapping, const glm::vec3& point, float margin);
  // The point on the screen's edge, `margin` inside it, along `toward` from the centre.
  static glm::vec2 EdgePoint(glm::vec2 canvasSize, glm::vec2 toward, float margin);

  void Awake() override;
  void LateUpdate() override;

 private:
  void Sync();
  Marker Build(rb::GameObject* enemy);
  void Drop(Marker& m);
  glm::vec2 CanvasSize() const;

  std::vector<rb::GameObject*> live_;  // this frame's live enemies (kept to spare a list each frame)
  rb::Ref<rb::GameObject> layer_;  // parent of every marker, hidden when the markers are not shown
  rb::ui::SpriteRef triangle_;
  rb::ui::SpriteRef barBack_;
  std::vector<Marker> markers_;
};

}  // namespace ramblast
