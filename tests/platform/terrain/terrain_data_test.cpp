// Terrain grids read from content pictures: heights and colours where the picture puts them, and broken
// pictures refused at load with the file and the field named.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/content_error.h"
#include "platform/core/content_library.h"
#include "platform/render/image.h"
#include "platform/terrain/terrain_data.h"

using namespace rb;
namespace fs = std::filesystem;

namespace {
struct TerrainDataTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("ramblast-terrain-" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(dir / "assets"); }
  void TearDown() override { fs::remove_all(dir); }

  // A picture of w × h pixels, each the colour `at` gives it.
  void Picture(const std::string& name, int w, int h, uint32_t (*at)(int, int)) {
    ImagePixels img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t c = at(x, y);
        img.rgba.insert(img.rgba.end(), {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), 255});
      }
    ASSERT_TRUE(WritePngFile(img, (dir / name).string()));
  }
  void Asset(const std::string& text) { std::ofstream(dir / "assets" / "Ground.json") << text; }
  std::shared_ptr<TerrainData> Load() {
    ContentLibrary lib(dir.string());
    return lib.LoadAsset<TerrainData>("Ground");
  }
  std::string LoadError() {
    try {
      Load();
    } catch (const ContentError& e) {
      return e.what();
    }
    return "";
  }
};

// Black on the top row (north), white elsewhere; red in the top-left pixel.
uint32_t NorthLow(int, int y) { return y == 0 ? 0x000000FFu : 0xFFFFFFFFu; }
uint32_t Colours(int x, int y) { return x == 0 && y == 0 ? 0xFF0000FFu : 0x808080FFu; }
}  // namespace

TEST_F(TerrainDataTest, HeightsAndColoursLieWhereThePicturesPutThem) {
  Picture("h.png", 5, 3, NorthLow);
  Picture("c.png", 5, 3, Colours);
  Asset(R"({"type": "TerrainData", "heights": "h.png", "colors": "c.png", "size": [40, 20], "heightRange": [-2, 8]})");
  auto t = Load();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->columns(), 5);
  EXPECT_EQ(t->rows(), 3);
  EXPECT_EQ(t->spacing(), glm::vec2(10, 10));
  // The picture's top row is the north edge (+Z): row 2 of the grid.
  EXPECT_FLOAT_EQ(t->HeightAtPoint(0, 2), -2.0f);
  EXPECT_FLOAT_EQ(t->HeightAtPoint(0, 0), 8.0f);
  EXPECT_FLOAT_EQ(*t->HeightAt(-20, 10), -2.0f);
  EXPECT_FLOAT_EQ(*t->HeightAt(3, -10), 8.0f);
  EXPECT_NEAR(*t->HeightAt(0, 5), 3.0f, 1e-4f);  // halfway up the slope to the north edge
  EXPECT_FALSE(t->HeightAt(21, 0));
  EXPECT_EQ(t->ColorAtPoint(0, 2), glm::vec4(1, 0, 0, 1));  // the north-west corner
  EXPECT_NEAR(t->ColorAtPoint(4, 0).g, 0.5f, 0.01f);
}

TEST_F(TerrainDataTest, BrokenPicturesAndNumbersAreNamedAtLoad) {
  Picture("h.png", 5, 3, NorthLow);
  Picture("small.png", 4, 3, Colours);
  std::ofstream(dir / "text.png") << "not a picture";
  struct Case {
    const char* asset;
    const char* says;
  };
  const Case cases[] = {
      {R"({"type": "TerrainData", "heights": "none.png", "size": [10, 10]})", "TerrainData.heights: cannot read 'none.png'"},
      {R"({"type": "TerrainData", "heights": "text.png", "size": [10, 10]})", "TerrainData.heights: 'text.png' is not a picture"},
      {R"({"type": "TerrainData", "heights": "h.png", "colors": "small.png", "size": [10, 10]})",
       "TerrainData.colors: 'small.png' is 4x3 but the heights are 5x3"},
      {R"({"type": "TerrainData", "heights": "h.png", "size": [10, 10], "heightRange": [5, 1]})",
       "TerrainData.heightRange: expected [low, high]"},
      {R"({"type": "TerrainData", "heights": "h.png", "size": [0, 10]})", "TerrainData.size"},
      {R"({"type": "TerrainData", "size": [10, 10]})", "TerrainData.heights: a terrain needs a height picture"},
  };
  for (const Case& c : cases) {
    Asset(c.asset);
    const std::string error = LoadError();
    EXPECT_NE(error.find("Ground.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}
