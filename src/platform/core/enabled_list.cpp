/*
 * Builds the key by which behaviours are sorted, climbing from the behaviour through its parents
 * to a scene root and then reversing the indexes collected. The second behaviour on the first
 * child of the active scene's third root gives {0, 2, 0, 1}.
 */
#include "platform/core/enabled_list.h"

namespace rb {

std::vector<size_t> WalkPosition(const World& world, const Behaviour& b) {
  std::vector<size_t> path;
  const GameObject* o = b.gameObject();
  if (!o) return path;
  const auto& own = o->behaviours();
  path.push_back(static_cast<size_t>(
      std::find_if(own.begin(), own.end(), [&](const auto& x) { return x.get() == &b; }) - own.begin()));
  for (; o->parent(); o = o->parent()) {
    const auto& siblings = o->parent()->children();
    path.push_back(static_cast<size_t>(
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& x) { return x.get() == o; }) - siblings.begin()));
  }
  const Scene* scenes[] = {world.activeScene(), &const_cast<World&>(world).persistentScene()};
  for (size_t s = 0; s < 2; ++s) {
    if (!scenes[s] || o->scene() != scenes[s]) continue;
    const auto& roots = scenes[s]->roots();
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& x) { return x.get() == o; });
    // An object that names this scene but is not under its roots has no place, and the empty
    // result makes InWalkOrder and First skip it.
    if (it == roots.end()) return {};
    path.push_back(static_cast<size_t>(it - roots.begin()));
    path.push_back(s);
    std::reverse(path.begin(), path.end());
    return path;
  }
  return {};
}

}  // namespace rb
