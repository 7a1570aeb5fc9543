// The dependency rule, read from the source tree (and, at the end, one rule on what headers may include): no game folder includes a header of the libraries the
// platform wraps (SDL, GL, Bullet, SQLite, curl, and the physics and image libraries behind them), so the
// game ports to phones by rebuilding the platform; and no platform file includes a game header, so the
// engine never depends on the game. Every folder of src/ other than platform/, the executable (app/) and
// the ad server is a game folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSrc = fs::path(RAMBLAST_SOURCE_DIR) / "src";
const std::set<std::string> kNotGame = {"platform", "app", "adserver"};

struct Include {
  std::string header;  // as written between the quotes or angle brackets
  int line = 0;
};

std::vector<Include> IncludesOf(const fs::path& file) {
  static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::vector<Include> out;
  std::ifstream in(file);
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    std::smatch m;
    if (std::regex_search(text, m, include)) out.push_back({m[1].str(), n});
  }
  return out;
}

// The platform library a header belongs to, or nothing for the standard library, the chosen portable
// libraries (glm, spdlog, nlohmann-json, CLI11) and our own headers.
std::optional<std::string> PlatformLibraryOf(const std::string& header) {
  static const std::vector<std::pair<std::regex, std::string>> libraries = {
      {std::regex(R"(^(SDL2/)?SDL[A-Za-z0-9_]*\.h$)"), "SDL"},
      {std::regex(R"(^(epoxy|GL|GLES[0-9]*|EGL|KHR)/)"), "GL"},
      {std::regex(R"(^(bullet/|LinearMath/|BulletCollision/|BulletDynamics/|BulletSoftBody/)|^bt[A-Z][A-Za-z0-9]*\.h$)"),
       "Bullet"},
      {std::regex(R"(^sqlite3(ext)?\.h$)"), "SQLite"},
      {std::regex(R"(^curl/)"), "curl"},
      {std::regex(R"(^(recastnavigation/)?(Recast|Detour|DetourNav)[A-Za-z0-9_]*\.h$)"), "Recast/Detour"},
      {std::regex(R"(^(stb/)?stb_[a-z_]+\.h$)"), "stb"},
  };
  for (const auto& [pattern, name] : libraries)
    if (std::regex_search(header, pattern)) return name;
  return std::nullopt;
}

// The folder of src/ a quoted include points into ("level" for "level/game_controller.h").
std::string TopFolderOf(const std::string& header) {
  const auto slash = header.find('/');
  return slash == std::string::npos ? std::string() : header.substr(0, slash);
}

std::vector<std::string> GameFolders() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(kSrc))
    if (e.is_directory() && !kNotGame.count(e.path().filename().string())) out.push_back(e.path().filename().string());
  return out;
}

std::vector<fs::path> SourcesUnder(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const auto ext = e.path().extension();
    if (e.is_regular_file() && (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl"))
      out.push_back(e.path());
  }
  return out;
}

// The platform library each platform header brings along through the headers it includes (the GL
// helpers of the renderer bring epoxy, the Bullet bridge brings Bullet), worked out once for all of them.
const std::map<std::string, std::string>& LibrariesBroughtByPlatformHeaders() {
  static const std::map<std::string, std::string> brought = [] {
    std::map<std::string, std::vector<std::string>> includes;  // platform header -> platform headers it includes
    std::map<std::string, std::string> out;
    for (const auto& file : SourcesUnder(kSrc / "platform")) {
      const std::string header = fs::relative(file, kSrc).string();
      for (const auto& inc : IncludesOf(file)) {
        if (auto lib = PlatformLibraryOf(inc.header)) out.emplace(header, *lib);
        else if (TopFolderOf(inc.header) == "platform") includes[header].push_back(inc.header);
      }
    }
    for (bool changed = true; changed;) {
      changed = false;
      for (const auto& [header, list] : includes)
        for (const auto& inc : list)
          if (auto it = out.find(inc); it != out.end() && !out.count(header)) {
            out.emplace(header, it->second);
            changed = true;
          }
    }
    return out;
  }();
  return brought;
}

std::optional<std::string> LibraryBroughtBy(const std::string& platformHeader) {
  const auto& brought = LibrariesBroughtByPlatformHeaders();
  if (auto it = brought.find(platformHeader); it != brought.end()) return it->second;
  return std::nullopt;
}

std::string Where(const fs::path& file, const Include& inc) {
  return fs::relative(file, kSrc).string() + ":" + std::to_string(inc.line) + " includes <" + inc.header + ">";
}

}  // namespace

TEST(DependencyRule, HeadersAreToldApartByTheirLibrary) {
  struct Case { const char* header; const char* library; };  // "" for none
  const Case cases[] = {
      {"SDL.h", "SDL"}, {"SDL_mixer.h", "SDL"}, {"SDL2/SDL_ttf.h", "SDL"},
      {"epoxy/gl.h", "GL"}, {"GL/gl.h", "GL"}, {"GLES3/gl3.h", "GL"},
      {"btBulletDynamicsCommon.h", "Bullet"}, {"bullet/btBulletCollisionCommon.h", "Bullet"},
      {"BulletDynamics/Vehicle/btRaycastVehicle.h", "Bullet"}, {"LinearMath/btVector3.h", "Bullet"},
      {"sqlite3.h", "SQLite"}, {"curl/curl.h", "curl"},
      {"DetourNavMesh.h", "Recast/Detour"}, {"recastnavigation/Recast.h", "Recast/Detour"},
      {"stb_image.h", "stb"},
      {"glm/vec3.hpp", ""}, {"spdlog/spdlog.h", ""}, {"nlohmann/json_fwd.hpp", ""}, {"CLI/CLI.hpp", ""},
      {"vector", ""}, {"level/game_controller.h", ""}, {"platform/physics/collider.h", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PlatformLibraryOf(c.header).value_or(""), c.library) << c.header;
}

// The renderer's GL helpers and the physics package's Bullet bridge are platform headers a game file must
// not include either: they bring the library with them.
TEST(DependencyRule, PlatformHeadersThatBringALibraryAreKnown) {
  struct Case { const char* header; const char* library; };
  const Case cases[] = {
      {"platform/physics/bullet_bridge.h", "Bullet"}, {"platform/render/gl_scene_renderer.h", "GL"},
      {"platform/physics/collider.h", ""}, {"platform/render/render_system.h", ""}, {"platform/core/world.h", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LibraryBroughtBy(c.header).value_or(""), c.library) << c.header;
}

TEST(DependencyRule, NoGameFolderIncludesAHeaderOfThePlatformsLibraries) {
  const std::vector<std::string> games = GameFolders();
  ASSERT_NE(std::find(games.begin(), games.end(), "level"), games.end()) << "the source tree was not found at " << kSrc;
  std::vector<std::string> violations;
  for (const auto& game : games)
    for (const auto& file : SourcesUnder(kSrc / game))
      for (const auto& inc : IncludesOf(file)) {
        if (auto lib = PlatformLibraryOf(inc.header)) violations.push_back(Where(file, inc) + " (" + *lib + ")");
        else if (TopFolderOf(inc.header) != "platform") continue;
        else if (auto brought = LibraryBroughtBy(inc.header))
          violations.push_back(Where(file, inc) + ", which brings " + *brought);
      }
  EXPECT_TRUE(violations.empty()) << ::testing::PrintToString(violations);
}

TEST(DependencyRule, NoPlatformFileIncludesAGameHeader) {
  const std::vector<std::string> games = GameFolders();
  const std::set<std::string> gameSet(games.begin(), games.end());
  std::vector<std::string> violations;
  for (const auto& file : SourcesUnder(kSrc / "platform"))
    for (const auto& inc : IncludesOf(file)) {
      const std::string top = TopFolderOf(inc.header);
      if (gameSet.count(top) || top == "app" || top == "adserver") violations.push_back(Where(file, inc));
    }
  EXPECT_TRUE(violations.empty()) << ::testing::PrintToString(violations);
}

// Nearly every file includes the registry and the events, so headers name nlohmann::json by its forward
// declaration (nlohmann/json_fwd.hpp); the whole library is for the .cpp files that read or write JSON,
// and for the readers of JSON text themselves (the content reader, and the decoder of downloaded records,
// whose templates read the values; only the .cpp files that decode downloads include it).
TEST(HeaderWeight, HeadersNameJsonByItsForwardDeclaration) {
  const std::set<std::string> allowed = {"platform/core/json_reader.h", "platform/net/json_record.h"};
  std::vector<std::string> violations;
  for (const auto& file : SourcesUnder(kSrc)) {
    if (file.extension() != ".h" || allowed.count(fs::relative(file, kSrc).string())) continue;
    for (const auto& inc : IncludesOf(file))
      if (inc.header == "nlohmann/json.hpp" || inc.header == "platform/core/json_reader.h")
        violations.push_back(Where(file, inc));
  }
  EXPECT_TRUE(violations.empty()) << ::testing::PrintToString(violations);
}
