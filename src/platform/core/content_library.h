#pragma once
// Reads content/: scenes ("scenes/NAME.json"), templates and assets (by content path, or assets by name
// from "assets/NAME.json"). A file is read when first needed and kept until the library is told to let it
// go (the start's check of every file keeps none). Every error is a ContentError naming the file, the
// object path and the field.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/asset.h"
#include "platform/core/template.h"
#include "platform/core/template_ref.h"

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
  // A field's reference to a template: a file already read whole once is only named (read again when
  // the reference is first used); any other is read now, so its errors are those of the referring file.
  TemplateRef Refer(const std::string& contentPath);
  std::shared_ptr<Asset> LoadAsset(const std::string& nameOrPath);
  template <class T> std::shared_ptr<T> LoadAsset(const std::string& nameOrPath) {
    return std::dynamic_pointer_cast<T>(LoadAsset(nameOrPath));
  }
  // The objects of a scene file, built but not yet in a scene (no lifecycle has run).
  std::vector<std::unique_ptr<GameObject>> BuildScene(const std::string& sceneName);
  std::vector<std::unique_ptr<GameObject>> BuildScene(const std::string& sceneName, const nlohmann::json& file);
  nlohmann::json ReadJson(const std::string& contentPath);

  // Reads every scene, template and asset under the root; returns the errors found, the registry's problems
  // first (empty: all good). What it builds is let go as it goes: it keeps no more than the templates
  // placed inside other files, and lets go of those too at the end.
  std::vector<std::string> ValidateAll();
  // Lets go of every template and asset read so far (those in use live on with their users); the next
  // load of a file reads it again.
  void ForgetLoaded();
  // Lets go of one template, read again when next used: for those placed once per scene (a level, its
  // scenery), whose instance needs nothing more of them once built.
  void Forget(const std::string& contentPath) { templates_.erase(contentPath); }

  // A deep copy of a template's hierarchy, with references inside it pointing into the copy.
  static std::unique_ptr<GameObject> Clone(const GameObject& prototype);

 private:
  std::string root_;
  std::map<std::string, std::shared_ptr<const Template>> templates_;
  std::map<std::string, std::shared_ptr<Asset>> assets_;
  std::vector<std::string> loading_;  // files being read, to report reference cycles
  std::set<std::string> checked_;     // templates read whole without an error
  std::set<std::string> placed_;      // templates placed inside another file (their copies are taken)
  bool validating_ = false;
  friend class ContentBuilder;
};

}  // namespace rb
