#pragma once
// A scene object: name, tag, active flag, transform, children and behaviours.
// Objects own their children and their behaviours; scenes own their root objects.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace rb {

class Behaviour;
class Scene;
class World;
struct TypeInfo;

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Showing runs Awake (the first time) and OnEnable of every behaviour that becomes active below this object;
  // hiding runs OnDisable of every behaviour below it and ends their timed routines.
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Moves this object under another (nullptr: to the root of its scene).
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  GameObject* FindChild(std::string_view path) const;  // "A/B/C" below this object
  std::string Path() const;                            // "/Root/A/B"
  Scene* scene() const { return scene_; }
  World* world() const;
  bool destroyed() const { return destroyed_; }

  // Behaviours.
  template <class T> T* AddComponent();
  Behaviour* AddComponent(const TypeInfo& type);
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

  // Calls the operation `op` on every behaviour of this object that offers it; returns whether any did.
  bool SendMessage(std::string_view op, const std::any& arg = {});
  // The same on this object, then its parent, and so on up to the root.
  bool SendMessageUpwards(std::string_view op, const std::any& arg = {});

 private:
  friend class World;
  friend class Scene;
  friend class Transform;
  friend class ContentBuilder;
  friend class Behaviour;

  Behaviour* Attach(std::unique_ptr<Behaviour> b, const TypeInfo* type);
  void SetActiveInHierarchyRecursive(bool value, std::vector<GameObject*>& changed);

  Transform transform_{this};
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once in a scene, active, with every ancestor active
  bool destroyed_ = false;          // destruction has begun
  bool pendingDestroy_ = false;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

}  // namespace rb

// Behaviour and the template members above come with this header.
#include "platform/core/behaviour.h"
