/*
 * Turns pictures into a height grid with optional colours, and answers height, normal and mesh
 * queries on it. Content goes through FieldCodec::Read, OnLoaded and Build; FromHeights skips the
 * pictures and goes straight to Build. Build derives the spacing and height limits, so grid_, size
 * and the point counts must be set first. HeightAt, NormalAt and Triangles share one diagonal
 * split per cell, and a change to it in one has to be made in all three.
 */
#include "platform/terrain/terrain_data.h"

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/core/content_library.h"
#include "platform/core/field_codec.h"
#include "platform/core/registry.h"

namespace rb {

// A picture field: the content path of a PNG, decoded as it is read so that a missing or broken file is
// named with its field when the content loads, not when the level first draws.
template <>
struct FieldCodec<TerrainPicture> {
  static void Read(TerrainPicture& v, const json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v = TerrainPicture{};
      return;
    }
    if (!j.is_string()) throw FieldError("expected the content path of a PNG picture, got " + JsonKind(j));
    v = TerrainPicture{};
    v.path = j.get<std::string>();
    const std::string full = ctx.library().FullPath(v.path);
    std::ifstream in(full, std::ios::binary);
    if (!in) throw FieldError("cannot read '" + v.path + "'");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 256 MiB cap also keeps the byte count within the int that the stb_image calls take.
    if (bytes.empty() || bytes.size() > 256u * 1024 * 1024) throw FieldError("'" + v.path + "' is empty or too large");
    int w = 0, h = 0, comp = 0;
    const int n = static_cast<int>(bytes.size());
    // Only the header is read here, so the side limits are checked before memory goes to the
    // decoded pixels.
    if (!stbi_info_from_memory(bytes.data(), n, &w, &h, &comp))
      throw FieldError("'" + v.path + "' is not a picture: " + std::string(stbi_failure_reason()));
    if (w < 2 || h < 2 || w > TerrainData::kMaxSide || h > TerrainData::kMaxSide)
      throw FieldError("'" + v.path + "' is " + std::to_string(w) + "x" + std::to_string(h) +
                       " pixels; a terrain grid needs 2 to " + std::to_string(TerrainData::kMaxSide) + " a side");
    // The last argument 0 keeps the picture's own channel count, returned in comp. 8-bit samples
    // are widened to the 16-bit range, 255 becoming 65535.
    stbi_us* data = stbi_load_16_from_memory(bytes.data(), n, &w, &h, &comp, 0);
    if (!data) throw FieldError("'" + v.path + "' cannot be decoded: " + std::string(stbi_failure_reason()));
    v.width = w;
    v.height = h;
    v.channels = comp;
    v.samples.assign(data, data + static_cast<size_t>(w) * h * comp);
    stbi_image_free(data);
  }
};

namespace {
constexpr float kWhite = 1.0f;

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

// Checks the fields, then fills grid_ and rgb_ from the samples and empties these, so a second
// call without a fresh read throws at the first check.
void TerrainData::OnLoaded() {
  if (heights.samples.empty()) throw FieldError("heights: a terrain needs a height picture");
  if (!Finite(size) || size.x <= 0 || size.y <= 0) throw FieldError("size: both extents must be above 0");
  if (!Finite(heightRange) || heightRange.y < heightRange.x)
    throw FieldError("heightRange: expected [low, high] with low <= high");
  if (!colors.samples.empty() && (colors.width != heights.width || colors.height != heights.height))
    throw FieldError("colors: '" + colors.path + "' is " + std::to_string(colors.width) + "x" +
                     std::to_string(colors.height) + " but the heights are " + std::to_string(heights.width) + "x" +
                     std::to_string(heights.height) + "; both pictures need one pixel per grid point");
  columns_ = heights.width;
  rows_ = heights.height;
  grid_.resize(static_cast<size_t>(columns_) * rows_);
  const float span = heightRange.y - heightRange.x;
  // Pictures run from the north edge down; the grid from the south edge up.
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      // Flips the rows: with 3 rows, grid row 0 reads picture row 2. Multiplying by the channel
      // count lands on the pixel's first channel, the only one used for height.
      const uint16_t s = heights.samples[(static_cast<size_t>(rows_ - 1 - r) * columns_ + c) * heights.channels];
      // With heightRange -12..36 the span is 48, so sample 0 gives -12 and 65535 gives 36.
      grid_[static_cast<size_t>(r) * columns_ + c] = heightRange.x + span * (static_cast<float>(s) / 65535.0f);
    }
  rgb_.clear();
  if (!colors.samples.empty()) {
    rgb_.resize(grid_.size() * 3);
    const int ch = colors.channels;
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c) {
        const uint16_t* px = &colors.samples[(static_cast<size_t>(rows_ - 1 - r) * columns_ + c) * ch];
        uint8_t* out = &rgb_[(static_cast<size_t>(r) * columns_ + c) * 3];
        // The shift keeps the high byte, 65535 becoming 255. Pictures with fewer than 3 channels
        // repeat their first one as grey; alpha is dropped.
        for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(px[ch >= 3 ? k : 0] >> 8);
      }
  }
  // The pictures are not needed once the grid is made.
  heights.samples = {};
  colors.samples = {};
  Build();
}

// Leaves rgb_ empty, so ColorAtPoint returns white. Build relies on the checks here for at least 2
// points a side.
std::shared_ptr<TerrainData> TerrainData::FromHeights(int columns, int rows, std::vector<float> h, glm::vec2 size) {
  if (columns < 2 || rows < 2 || columns > kMaxSide || rows > kMaxSide)
    throw std::invalid_argument("a terrain grid needs 2 to " + std::to_string(kMaxSide) + " points a side");
  if (h.size() != static_cast<size_t>(columns) * rows) throw std::invalid_argument("heights do not fill the grid");
  if (!Finite(size) || size.x <= 0 || size.y <= 0) throw std::invalid_argument("the size must be above 0");
  for (float v : h)
    if (!std::isfinite(v)) throw std::invalid_argument("a height is not a number");
  auto t = std::make_shared<TerrainData>();
  t->columns_ = columns;
  t->rows_ = rows;
  t->size = size;
  t->grid_ = std::move(h);
  t->Build();
  return t;
}

void TerrainData::Build() {
  // n points have n - 1 gaps: 400 metres over 401 columns gives a spacing of 1.
  spacing_ = {size.x / static_cast<float>(columns_ - 1), size.y / static_cast<float>(rows_ - 1)};
  const auto [lo, hi] = std::minmax_element(grid_.begin(), grid_.end());
  min_ = *lo;
  max_ = *hi;
}

glm::vec4 TerrainData::ColorAtPoint(int column, int row) const {
  if (rgb_.empty()) return glm::vec4(kWhite);
  const uint8_t* p = &rgb_[(static_cast<size_t>(row) * columns_ + column) * 3];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
}

glm::vec3 TerrainData::PointPosition(int column, int row) const {
  return {-size.x * 0.5f + spacing_.x * static_cast<float>(column), HeightAtPoint(column, row),
          -size.y * 0.5f + spacing_.y * static_cast<float>(row)};
}

namespace {
// The cell under (x, z) and the position inside it (0..1 each way); false outside the grid.
bool CellOf(const TerrainData& t, float x, float z, int& c, int& r, float& fx, float& fz) {
  // With size.x 100 and 5 columns the spacing is 25, so x = 10 gives gx 2.4: column 2, fx 0.4.
  const float gx = (x + t.size.x * 0.5f) / t.spacing().x, gz = (z + t.size.y * 0.5f) / t.spacing().y;
  // Written as a negated test so that NaN coordinates, which fail these comparisons, count as
  // outside.
  if (!(gx >= 0 && gz >= 0 && gx <= static_cast<float>(t.columns() - 1) && gz <= static_cast<float>(t.rows() - 1)))
    return false;
  // On the far edge gx equals columns - 1, where no cell starts; the last cell is used with fx 1.
  c = std::min(static_cast<int>(gx), t.columns() - 2);
  r = std::min(static_cast<int>(gz), t.rows() - 2);
  fx = gx - static_cast<float>(c);
  fz = gz - static_cast<float>(r);
  return true;
}
}  // namespace

std::optional<float> TerrainData::HeightAt(float x, float z) const {
  int c, r;
  float fx, fz;
  if (grid_.empty() || !CellOf(*this, x, z, c, r, fx, fz)) return std::nullopt;
  const float h00 = HeightAtPoint(c, r), h10 = HeightAtPoint(c + 1, r), h01 = HeightAtPoint(c, r + 1),
              h11 = HeightAtPoint(c + 1, r + 1);
  // This triangle is measured from h00. With h00 0, h10 4, h01 2 and (fx, fz) = (0.25, 0.5) it
  // gives 0 + 1 + 1 = 2.
  if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
  // The other triangle is measured back from h11; where fx + fz is 1 both formulas give the same
  // height, so there is no step at the diagonal.
  return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

glm::vec3 TerrainData::NormalAt(float x, float z) const {
  int c, r;
  float fx, fz;
  if (grid_.empty() || !CellOf(*this, x, z, c, r, fx, fz)) return {0, 1, 0};
  const float dx = spacing_.x, dz = spacing_.y;
  const float h00 = HeightAtPoint(c, r), h10 = HeightAtPoint(c + 1, r), h01 = HeightAtPoint(c, r + 1),
              h11 = HeightAtPoint(c + 1, r + 1);
  // Slopes along X and Z of the triangle under the point.
  const float sx = fx + fz <= 1.0f ? (h10 - h00) / dx : (h11 - h01) / dx;
  const float sz = fx + fz <= 1.0f ? (h01 - h00) / dz : (h11 - h10) / dz;
  // A surface y = h(x, z) has the normal (-dh/dx, 1, -dh/dz); the 1 keeps its length from being
  // zero in the division.
  const glm::vec3 n(-sx, 1.0f, -sz);
  return n / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
}

std::vector<int> TerrainData::Triangles() const {
  std::vector<int> t;
  if (columns_ < 2 || rows_ < 2) return t;
  t.reserve(static_cast<size_t>(columns_ - 1) * (rows_ - 1) * 6);
  for (int r = 0; r + 1 < rows_; ++r)
    for (int c = 0; c + 1 < columns_; ++c) {
      const int i00 = r * columns_ + c, i10 = i00 + 1, i01 = i00 + columns_, i11 = i01 + 1;
      // With 3 columns the first cell gives 0,3,1 and 1,3,4; both triangles share the edge from
      // i10 to i01.
      t.insert(t.end(), {i00, i01, i10, i10, i01, i11});
    }
  return t;
}

}  // namespace rb

REGISTER_BEHAVIOUR_AS(rb::TerrainData, "TerrainData",
    Field("heights", &rb::TerrainData::heights),
    Field("colors", &rb::TerrainData::colors),
    Field("size", &rb::TerrainData::size),
    Field("heightRange", &rb::TerrainData::heightRange))
