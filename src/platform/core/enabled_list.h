#pragma once
// The enabled behaviours of one class in each world, listed as they are shown and hidden, for lookups that
// run every frame (the cameras, the sun, the sound's listener, the terrain under a car) and would otherwise
// walk every object of the level to find a handful. A class joins in its OnEnable and leaves in its
// OnDisable:
//
//   void Camera::OnEnable() { EnabledList<Camera>::Join(*this); }
//   void Camera::OnDisable() { EnabledList<Camera>::Leave(*this); }
//
// InWalkOrder gives what World::FindObjectsOfType<T>() gives (the enabled ones on shown objects of the
// loaded scenes, in the order of a walk of those scenes) without the walk.
#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/world.h"

namespace rb {

// Where a behaviour comes in a walk of the loaded scenes (the active one, then the persistent objects):
// the positions from the scene down to the behaviour on its object. Comparing two such lists compares
// their places in the walk. Empty for a behaviour outside the loaded scenes.
std::vector<size_t> WalkPosition(const World& world, const Behaviour& b);

template <class T>
class EnabledList {
 public:
  static void Join(T& b) {
    auto& list = Lists()[&b.world()];
    if (std::find(list.begin(), list.end(), &b) == list.end()) list.emplace_back(&b);
  }
  static void Leave(T& b) {
    auto& lists = Lists();
    auto it = lists.find(&b.world());
    if (it == lists.end()) return;
    std::erase_if(it->second, [&](const Ref<T>& r) { return !r || r.get() == &b; });
    if (it->second.empty()) lists.erase(it);
  }
  // The enabled ones on shown objects of the world's loaded scenes, in no particular order.
  static std::vector<T*> Of(const World& world) {
    std::vector<T*> out;
    auto& lists = Lists();
    auto it = lists.find(&world);
    if (it == lists.end()) return out;
    const Scene* active = world.activeScene();
    const Scene* kept = &const_cast<World&>(world).persistentScene();
    for (const Ref<T>& ref : it->second)
      if (T* t = ref.get(); t && t->isActiveAndEnabled() && !t->destroyed() && &t->world() == &world)
        if (const Scene* s = t->gameObject()->scene(); s && (s == active || s == kept)) out.push_back(t);
    return out;
  }
  // The same, in the order of a walk of the scenes.
  static std::vector<T*> InWalkOrder(const World& world) {
    std::vector<std::pair<std::vector<size_t>, T*>> found;
    for (T* t : Of(world))
      if (std::vector<size_t> at = WalkPosition(world, *t); !at.empty()) found.emplace_back(std::move(at), t);
    std::sort(found.begin(), found.end());
    std::vector<T*> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(f.second);
    return out;
  }
  // The first of them in that order, or nullptr.
  static T* First(const World& world) {
    T* best = nullptr;
    std::vector<size_t> bestAt;
    for (T* t : Of(world))
      if (std::vector<size_t> at = WalkPosition(world, *t); !at.empty() && (!best || at < bestAt)) {
        best = t;
        bestAt = std::move(at);
      }
    return best;
  }

 private:
  // Weak references: a world's behaviours go with it, and a list of a world that is gone is empty.
  static std::unordered_map<const World*, std::vector<Ref<T>>>& Lists() {
    static std::unordered_map<const World*, std::vector<Ref<T>>> lists;
    return lists;
  }
};

}  // namespace rb
