#pragma once
// Reads content/: scenes ("scenes/NAME.json"), templates and assets (by content path, or assets by name
// from "assets/NAME.json"). Files are read once and kept. Every error is a ContentError naming the file,
// the object path and the field.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/asset.h"
#include "platform/core/template.h"

namespace rb {

class Scene;
class World;

class ContentLibrary {
 public:
  // How deep objects may nest in content, templates included: far above the game's scenes (a handful of
  // levels), well inside what the code that walks a hierarchy can take on its stack.
  static constexpr int kMaxObjectDepth = 100;

  explicit ContentLibrary(std::string root) : root_(std::move(root)) {}
  const std::string& root() const { return root_; }
  std::string FullPath(const std::string& contentPath) const;
  bool Exists(const std::string& contentPath) const;

  std::shared_ptr<const Template> LoadTemplate(const std::string& contentPath);
  std::shared_ptr<Asset> LoadAsset(const std::string& nameOrPath);
  template <class T> std::shared_ptr<T> LoadAsset(const std::string& nameOrPath) {
    return std::dynamic_pointer_cast<T>(LoadAsset(nameOrPath));
  }
  // The objects of a scene file, built but not yet in a scene (no lifecycle has run).
  std::vector<std::unique_ptr<GameObject>> BuildScene(const std::string& sceneName);
  std::vector<std::unique_ptr<GameObject>> BuildScene(const std::string& sceneName, const nlohmann::json& file);
  nlohmann::json ReadJson(const std::string& contentPath);

  // Reads every scene, template and asset under the root; returns the errors found, the registry's problems
  // first (empty: all good).
  std::vector<std::string> ValidateAll();

  // A deep copy of a template's hierarchy, with references inside it pointing into the copy.
  static std::unique_ptr<GameObject> Clone(const GameObject& prototype);

 private:
  std::string root_;
  std::map<std::string, std::shared_ptr<const Template>> templates_;
  std::map<std::string, std::shared_ptr<Asset>> assets_;
  std::vector<std::string> loading_;  // files being read, to report reference cycles
};

}  // namespace rb
