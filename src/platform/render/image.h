#pragma once
// Pictures on the CPU: decoding PNG, JPEG and the other formats SDL_image reads, from memory (downloaded
// pictures) or from content files, and writing PNG. Needs no window and no GL, so it works headless.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rb {

// RGBA, 8 bits per channel, rows from the top.
struct ImagePixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  // The pixel at (x, y) from the top left, as 0xRRGGBBAA.
  uint32_t At(int x, int y) const;
};

// Pictures larger than this are refused before they are decoded (a broken or hostile download must not
// take the game's memory).
constexpr int kMaxImageSide = 8192;
constexpr int64_t kMaxImagePixels = 16 * 1024 * 1024;

// Decodes a picture. On failure returns nothing and, if `error` is given, says why.
std::optional<ImagePixels> DecodeImage(std::span<const uint8_t> bytes, std::string* error = nullptr);
std::optional<ImagePixels> LoadImageFile(const std::string& path, std::string* error = nullptr);

// PNG bytes of a picture (empty if the picture is empty or malformed).
std::vector<uint8_t> EncodePng(const ImagePixels& image);
// Writes a PNG file; false (with the reason) when it cannot.
bool WritePngFile(const ImagePixels& image, const std::string& path, std::string* error = nullptr);

}  // namespace rb
