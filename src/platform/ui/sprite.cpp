/*
 * Creates pictures from pixels, encoded bytes or files, and reads them from content fields. A
 * sprite holds either its pixels from the start or the encoded bytes, which image() decodes on
 * first use. LoadFile goes the second way through KeepEncoded, while Decode and Solid hold pixels
 * at once. The field codec at the end shares one sprite among the fields that name the same file.
 */
#include "platform/ui/sprite.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <map>
#include <mutex>
#include <span>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/content_library.h"

namespace rb::ui {

namespace {
// Shared by both base constructors; atomic, so sprites made on different threads get different
// ids. Ids start at 1, so 0 is never the first one given.
std::atomic<uint64_t> nextId{1};
}

Sprite::Sprite(int width, int height, std::vector<uint8_t> rgba) : Sprite(ImagePixels{width, height, std::move(rgba)}) {}

Sprite::Sprite(ImagePixels image) : image_(std::move(image)), id_(nextId++) {
  // The cast makes the product a size_t, so large dimensions don't overflow int.
  if (image_.empty() || image_.rgba.size() != static_cast<size_t>(image_.width) * image_.height * 4)
    throw std::invalid_argument("a picture needs width x height x 4 bytes");
  width_ = image_.width;
  height_ = image_.height;
}

Sprite::Sprite(std::string encoded, int width, int height)
    : encoded_(std::move(encoded)), width_(width), height_(height), id_(nextId++) {}

std::shared_ptr<Sprite> Sprite::KeepEncoded(std::string bytes, const ImagePixels& decoded) {
  if (decoded.empty() || decoded.rgba.size() != static_cast<size_t>(decoded.width) * decoded.height * 4)
    throw std::invalid_argument("a picture needs width x height x 4 bytes");
  // std::make_shared can't reach the private constructor, hence the plain new.
  return std::shared_ptr<Sprite>(new Sprite(std::move(bytes), decoded.width, decoded.height));
}

const ImagePixels& Sprite::image() const {
  // Keeps two threads from filling the pixels at once. The returned reference outlives the lock,
  // which works because filled pixels are not replaced.
  std::lock_guard lock(decoding_);
  if (image_.empty() && !encoded_.empty()) {
    // The bytes were decoded whole when they came: the same bytes decode the same way now.
    auto pixels = DecodeImage(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(encoded_.data()), encoded_.size()));
    if (pixels && pixels->width == width_ && pixels->height == height_) image_ = std::move(*pixels);
    else image_ = ImagePixels{width_, height_, std::vector<uint8_t>(static_cast<size_t>(width_) * height_ * 4, 0)};
  }
  return image_;
}

std::shared_ptr<Sprite> Sprite::Decode(const void* data, size_t size, std::string* error) {
  if (!data || size == 0) {
    if (error) *error = "no picture data";
    return nullptr;
  }
  auto pixels = DecodeImage(std::span<const uint8_t>(static_cast<const uint8_t*>(data), size), error);
  if (!pixels) return nullptr;
  return std::make_shared<Sprite>(std::move(*pixels));
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& path) {
  std::string why;
  auto pixels = LoadImageFile(path, &why);
  if (!pixels) throw std::runtime_error("picture '" + path + "': " + why);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The file was decoded above as a check and is read again here for its raw bytes. If it can't be
  // reopened, the decoded pixels are kept instead.
  auto s = in ? KeepEncoded(bytes.str(), *pixels) : std::make_shared<Sprite>(std::move(*pixels));
  s->source = path;
  return s;
}

std::shared_ptr<Sprite> Sprite::Solid(int width, int height, uint32_t rgba) {
  std::vector<uint8_t> p(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < p.size(); i += 4) {
    // Red sits in the highest byte: 0xFF8000FF gives 255, 128, 0, 255.
    p[i] = static_cast<uint8_t>(rgba >> 24);
    p[i + 1] = static_cast<uint8_t>(rgba >> 16);
    p[i + 2] = static_cast<uint8_t>(rgba >> 8);
    p[i + 3] = static_cast<uint8_t>(rgba);
  }
  return std::make_shared<Sprite>(width, height, std::move(p));
}

}  // namespace rb::ui

namespace rb {

void FieldCodec<ui::SpriteRef>::Read(ui::SpriteRef& v, const json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) throw FieldError("expected a picture path or null, got " + JsonKind(j));
  std::string path = j.get<std::string>();
  // Emptiness is tested first because front() must not be called on an empty string.
  if (path.empty() || path.find("..") != std::string::npos || path.front() == '/')
    throw FieldError("picture path '" + path + "' must be a path inside the content folder");
  std::string full = ctx.library().FullPath(path);
  // Files already read are shared while anything still uses them.
  static std::mutex mutex;
  // Weak pointers don't keep a picture alive; once its last user lets go, the next read loads the
  // file again.
  static std::map<std::string, std::weak_ptr<ui::Sprite>> cache;
  // Held during loading too, so threads asking for the same new file load it once.
  std::lock_guard lock(mutex);
  // A path not seen before gets an empty entry here, which locks to null and falls through to
  // loading.
  if (auto s = cache[full].lock()) {
    v = s;
    return;
  }
  try {
    v = ui::Sprite::LoadFile(full);
  } catch (const std::exception& e) {
    // Loading problems become field errors like the ones above. The target keeps its old picture,
    // and the next read tries the file again.
    throw FieldError(e.what());
  }
  cache[full] = v;
}

}  // namespace rb
