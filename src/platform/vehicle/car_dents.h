#pragma once
// The dents of a car's body, kept by the car controller (game code uses CarController's dent fields and
// operations). A hard hit only queues its dent, in the car's own axes; the car's Update bends the meshes,
// within a budget of vertex work that every car of the world shares each frame. So a pile-up of many cars
// costs a frame a bounded amount, and none of it runs while the physics step delivers its contacts.
//
// A part is subdivided on its first dent, so that a dent has vertices to move even on a body of a few
// large faces; parts drawn from the same shared mesh at the same scale share one subdivided copy.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/object.h"

namespace rb {

class CarController;
struct DentTopology;
class Mesh;
class MeshRenderer;

class CarDents {
 public:
  // A dent to make: where it struck and the push into the car, in the car's own axes, and how deep.
  void Queue(const glm::vec3& localPoint, const glm::vec3& localPush, float depth);
  // Bends the meshes for the queued dents the frame's budget allows; returns how many moved vertices.
  int Apply(CarController& car);
  // Deepest dent now (metres).
  float Depth() const;
  // Back to the undamaged shape; queued dents are forgotten.
  void Restore();
  bool pending() const { return !queue_.empty(); }

 private:
  struct Part {
    Ref<MeshRenderer> renderer;
    std::vector<glm::vec3> original;  // positions before the first dent (after subdividing)
    bool bounded = false;             // lo and hi hold every undamaged vertex, in the part's axes
    glm::vec3 lo{0.0f}, hi{0.0f};
    // Shared by the parts subdivided from alike meshes: which triangles each vertex belongs to, and the
    // normals of the undamaged shape worked out whole.
    std::shared_ptr<const DentTopology> topology;
    bool firstDent = true;  // the normals are still the subdivided ones, not yet worked out
  };
  struct Queued {
    glm::vec3 point, push;
    float depth;
  };
  void FindParts(CarController& car);
  // One dent on every part within reach; `work` counts the vertices it handled.
  bool Bend(CarController& car, const Queued& dent, size_t& work);
  // The normals of the vertices whose triangles the moved vertices belong to.
  static void RenewNormals(Part& part, Mesh& mesh, const std::vector<uint32_t>& moved, size_t& work);

  std::vector<Part> parts_;
  bool partsFound_ = false;
  std::vector<Queued> queue_;
};

}  // namespace rb
