/*
 * Turns encoded pictures into tightly packed RGBA rows and such rows back into PNG. Files are read
 * whole and go through DecodeImage, which checks the size from the header where it can, lets
 * SDL_image decode, converts to one pixel format and copies the rows out. Writing goes through
 * EncodePng, whose empty result means failure. Error text is optional for the caller.
 */
#include "platform/render/image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace rb {

namespace {
void Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
}
}  // namespace

// Outside the picture the result is 0, the same value as a fully transparent black pixel. Bytes
// 255, 128, 0, 255 give 0xFF8000FF. The buffer must hold width * height * 4 bytes, which is not
// checked here.
uint32_t ImagePixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

std::optional<ImagePixels> DecodeImage(std::span<const uint8_t> bytes, std::string* error) {
  if (bytes.empty()) {
    Fail(error, "no image data (0 bytes)");
    return std::nullopt;
  }
  // Both stb_image and SDL take the length as an int, so a larger size would not survive the casts
  // below.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    Fail(error, "image data too large");
    return std::nullopt;
  }
  // Check the size from the header before decoding, for the formats whose header we can read.
  int w = 0, h = 0, comp = 0;
  auto tooLarge = [&](int64_t tw, int64_t th) {
    Fail(error, "image of " + std::to_string(tw) + "x" + std::to_string(th) + " pixels is too large (at most " +
                    std::to_string(kMaxImageSide) + " a side)");
    return std::nullopt;
  };
  static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // A PNG keeps its width at byte 16 and its height at byte 20, so 24 bytes are enough to read
  // both.
  if (bytes.size() >= 24 && std::memcmp(bytes.data(), kPngSignature, 8) == 0 &&
      std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
    // Big-endian, widened to 64 bits so a set top bit cannot turn the size negative: bytes 0, 0,
    // 1, 0 give 256.
    auto be = [&](size_t at) {
      return (int64_t{bytes[at]} << 24) | (int64_t{bytes[at + 1]} << 16) | (int64_t{bytes[at + 2]} << 8) | bytes[at + 3];
    };
    const int64_t pw = be(16), ph = be(20);
    // The sides are tested before the product. 8192x2048 is exactly the pixel limit and passes,
    // while 8192x2049 is refused.
    if (pw > kMaxImageSide || ph > kMaxImageSide || pw * ph > kMaxImagePixels) return tooLarge(pw, ph);
  }
  // This reads only the header. A format stb_image does not know is not an error here and goes on
  // to SDL_image.
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp)) {
    if (w > kMaxImageSide || h > kMaxImageSide || int64_t{w} * h > kMaxImagePixels) return tooLarge(w, h);
  } else if (const char* why = stbi_failure_reason(); why && std::strstr(why, "too large")) {
    Fail(error, "image too large");
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    Fail(error, std::string("cannot read the image data: ") + SDL_GetError());
    return std::nullopt;
  }
  // The 1 hands rw over to SDL_image, which closes it on failure too.
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) {
    Fail(error, std::string("not a picture this game can read: ") + IMG_GetError());
    return std::nullopt;
  }
  // RGBA32 means the bytes lie in R, G, B, A order on any endianness, as ImagePixels expects.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    Fail(error, std::string("cannot convert the picture: ") + SDL_GetError());
    return std::nullopt;
  }
  std::optional<ImagePixels> out;
  // Checked again on the real surface, because formats whose header was not understood arrive here
  // unmeasured.
  if (rgba->w <= 0 || rgba->h <= 0 || rgba->w > kMaxImageSide || rgba->h > kMaxImageSide ||
      int64_t{rgba->w} * rgba->h > kMaxImagePixels) {
    Fail(error, "image of " + std::to_string(rgba->w) + "x" + std::to_string(rgba->h) + " pixels is too large");
  } else {
    out.emplace();
    out->width = rgba->w;
    out->height = rgba->h;
    out->rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may include padding, while the output rows have
    // none.
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(&out->rgba[static_cast<size_t>(y) * rgba->w * 4],
                  static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                  static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  return out;
}

std::optional<ImagePixels> LoadImageFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Fail(error, path + ": cannot be read");
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  auto image = DecodeImage(bytes, &why);
  if (!image) Fail(error, path + ": " + why);
  return image;
}

std::vector<uint8_t> EncodePng(const ImagePixels& image) {
  std::vector<uint8_t> out;
  // The encoder trusts the dimensions, so a buffer shorter than they claim would be read past its
  // end.
  if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) return out;
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  if (!stbi_write_png_to_func(sink, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4))
    out.clear();
  return out;
}

bool WritePngFile(const ImagePixels& image, const std::string& path, std::string* error) {
  std::vector<uint8_t> png = EncodePng(image);
  if (png.empty()) {
    Fail(error, "the picture is empty");
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    Fail(error, path + ": cannot be written");
    return false;
  }
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing flushes buffered bytes, so a late write error shows up in the check that follows.
  out.close();
  if (!out) {
    Fail(error, path + ": writing failed (disk full?)");
    return false;
  }
  return true;
}

}  // namespace rb
