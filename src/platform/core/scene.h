#pragma once
// A loaded scene: a name and its root objects.
#include <memory>
#include <string>
#include <vector>

namespace rb {

class GameObject;
class World;

class Scene {
 public:
  Scene(World& world, std::string name) : world_(world), name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  World& world() const { return world_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // The object at a path of names from a root ("/Canvas/PausePanel"), or nullptr.
  GameObject* Find(std::string_view path) const;

 private:
  friend class World;
  friend class GameObject;
  World& world_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace rb
