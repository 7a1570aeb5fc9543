#pragma once
// Helpers for the renderer's tests: a scratch content folder, and reading a scene from JSON in code.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/core/content_error.h"
#include "platform/core/content_library.h"

namespace rb::test {

class ScratchContent {
 public:
  explicit ScratchContent(const std::string& name)
      : root_(std::filesystem::temp_directory_path() / ("rb_render_" + std::to_string(::getpid()) + "_" + name)) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~ScratchContent() { std::filesystem::remove_all(root_); }
  std::string root() const { return root_.string(); }
  void Write(const std::string& path, const std::string& text) const {
    std::filesystem::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path, std::ios::binary) << text;
  }

 private:
  std::filesystem::path root_;
};

// The message of the ContentError that building a one-object scene with these behaviours throws ("" when
// it builds).
inline std::string SceneError(ContentLibrary& lib, const nlohmann::json& behaviours) {
  nlohmann::json scene = {{"objects", {{{"name", "Thing"}, {"behaviours", behaviours}}}}};
  try {
    lib.BuildScene("Test", scene);
    return "";
  } catch (const ContentError& e) {
    return e.what();
  }
}

inline std::string RealContentDir() { return std::string(RAMBLAST_SOURCE_DIR) + "/content"; }

}  // namespace rb::test
