/*
 * Resolves a path by matching its first name against the live roots and passing the remainder to
 * FindChild.
 */
#include "platform/core/scene.h"

#include "platform/core/game_object.h"

namespace rb {

Scene::~Scene() = default;

GameObject* Scene::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (const auto& r : roots_)
    if (!r->destroyed() && r->name == first) {
      if (rest.empty()) return r.get();
      // Roots may share a name, so a miss here goes on to the next one.
      if (GameObject* o = r->FindChild(rest)) return o;
    }
  return nullptr;
}

}  // namespace rb
