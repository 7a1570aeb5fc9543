#pragma once
// A template: a hierarchy of objects read once from content and cloned for each instance.
// The prototype objects never join a scene and never run a lifecycle.
#include <memory>
#include <string>

#include "platform/core/game_object.h"

namespace rb {

class Template {
 public:
  Template(std::string path, std::unique_ptr<GameObject> root) : path_(std::move(path)), root_(std::move(root)) {}
  const std::string& path() const { return path_; }
  const GameObject& root() const { return *root_; }
  GameObject& root() { return *root_; }

 private:
  std::string path_;
  std::unique_ptr<GameObject> root_;
};

}  // namespace rb
