#pragma once
// A picture the user interface draws: RGBA pixels kept on the CPU (the UI renderer uploads them when it
// first draws them), with a pivot and a pixels-per-unit scale. Pictures come from content files
// ("images/lock.png") or from downloaded bytes (Sprite::Decode).
//
// Pictures of files and downloads are checked whole when they come, then kept as the file's bytes and
// decoded again when first drawn: a run that draws nothing (headless) never holds their pixels, and the
// ads' video frames and banners cost their compressed size until one is shown.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/field_codec.h"
#include "platform/render/image.h"

namespace rb::ui {

class Sprite {
 public:
  Sprite(int width, int height, std::vector<uint8_t> rgba);
  explicit Sprite(ImagePixels image);

  // Decodes PNG, JPEG and the other formats the renderer's decoder reads (pictures too large to be sane
  // are refused before they are decoded). On failure returns nullptr and says why in `error`.
  static std::shared_ptr<Sprite> Decode(const void* data, size_t size, std::string* error = nullptr);
  static std::shared_ptr<Sprite> Decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
    return Decode(bytes.data(), bytes.size(), error);
  }
  // A picture file; throws std::runtime_error naming the file when it cannot be read or decoded.
  static std::shared_ptr<Sprite> LoadFile(const std::string& path);
  // A plain picture of one colour (for tests and for blocks of colour drawn by code).
  static std::shared_ptr<Sprite> Solid(int width, int height, uint32_t rgba);
  // The picture of encoded bytes already decoded whole into `decoded`: only its size is kept of that, the
  // pixels come from the bytes again when first asked for.
  static std::shared_ptr<Sprite> KeepEncoded(std::string bytes, const ImagePixels& decoded);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return image().rgba; }  // rows top to bottom, 4 bytes per pixel
  const ImagePixels& image() const;
  uint64_t id() const { return id_; }

  glm::vec2 pivot{0.5f, 0.5f};  // 0..1 of the picture, from the bottom-left
  float pixelsPerUnit = 100;
  std::string source;            // file or address it came from, for messages

 private:
  Sprite(std::string encoded, int width, int height);

  mutable ImagePixels image_;
  std::string encoded_;  // the file's bytes, while the pixels are not held
  mutable std::mutex decoding_;
  int width_ = 0, height_ = 0;
  uint64_t id_;
};

using SpriteRef = std::shared_ptr<Sprite>;

}  // namespace rb::ui

namespace rb {
// Pictures in content are named by their content path; the same file gives the same picture.
template <>
struct FieldCodec<ui::SpriteRef> {
  static void Read(ui::SpriteRef& v, const json& j, LoadContext& ctx);
};
}  // namespace rb
