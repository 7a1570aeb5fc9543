#pragma once
// Names a place in a content file the way the loader's errors do: the object path and the field
// ("/Level/Car", "CarController.maxSpeed"), from the keys and indexes that lead to it.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace rb {

enum class ContentFileKind { Scene, Template, Asset, Other };
ContentFileKind ContentFileKindOf(const std::string& contentPath);

struct ContentLocation {
  std::string objectPath;  // "/Level/Car"; empty for assets and other files
  std::string field;       // "CarController.maxSpeed", "position[1]", ...; empty when the object itself
  // "/Level/Car: CarController.maxSpeed", or the plain JSON location when the file is not content.
  std::string Text() const;
};

// `doc` may be the part of the file read before an error: names not read yet show as "?".
ContentLocation LocateInContent(const nlohmann::json& doc, const std::vector<std::string>& where, ContentFileKind kind);

}  // namespace rb
