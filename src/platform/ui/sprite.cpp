#include "platform/ui/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "platform/core/content_library.h"

namespace rb::ui {

namespace {
std::atomic<uint64_t> nextId{1};
}

Sprite::Sprite(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)), id_(nextId++) {
  if (width_ <= 0 || height_ <= 0 || rgba_.size() != static_cast<size_t>(width_) * height_ * 4)
    throw std::invalid_argument("a picture needs width x height x 4 bytes");
}

std::shared_ptr<Sprite> Sprite::Decode(const void* data, size_t size, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<Sprite> {
    if (error) *error = why;
    return nullptr;
  };
  if (!data || size == 0) return fail("no picture data");
  if (size > kMaxEncodedBytes) return fail("picture data too large (" + std::to_string(size) + " bytes)");
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) return fail(SDL_GetError());
  SDL_Surface* surface = IMG_Load_RW(rw, 1);
  if (!surface) return fail(std::string("not a picture this game can read: ") + IMG_GetError());
  if (surface->w <= 0 || surface->h <= 0 || surface->w > kMaxSide || surface->h > kMaxSide) {
    std::string why = "picture of " + std::to_string(surface->w) + "x" + std::to_string(surface->h) +
                      " pixels is too large";
    SDL_FreeSurface(surface);
    return fail(why);
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);  // R,G,B,A bytes in memory
  SDL_FreeSurface(surface);
  if (!rgba) return fail(SDL_GetError());
  std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  auto sprite = std::make_shared<Sprite>(rgba->w, rgba->h, std::move(pixels));
  SDL_FreeSurface(rgba);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("picture '" + path + "' cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string bytes = ss.str();
  std::string why;
  auto s = Decode(bytes.data(), bytes.size(), &why);
  if (!s) throw std::runtime_error("picture '" + path + "': " + why);
  s->source = path;
  return s;
}

std::shared_ptr<Sprite> Sprite::Solid(int width, int height, uint32_t rgba) {
  std::vector<uint8_t> p(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < p.size(); i += 4) {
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
  if (path.empty() || path.find("..") != std::string::npos || path.front() == '/')
    throw FieldError("picture path '" + path + "' must be a path inside the content folder");
  std::string full = ctx.library().FullPath(path);
  // Files already read are shared while anything still uses them.
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<ui::Sprite>> cache;
  std::lock_guard lock(mutex);
  if (auto s = cache[full].lock()) {
    v = s;
    return;
  }
  try {
    v = ui::Sprite::LoadFile(full);
  } catch (const std::exception& e) {
    throw FieldError(e.what());
  }
  cache[full] = v;
}

}  // namespace rb
