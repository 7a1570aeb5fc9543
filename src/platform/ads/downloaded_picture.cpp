/*
 * Decodes PNG or JPEG bytes into RGBA pixels, with the checks ordered so that the full decode
 * comes last. The signature is tested first, then the size given in the header, then, for PNG
 * only, the stream itself. A refusal returns nothing and, when why is not null, gives the reason
 * there.
 */
#include "platform/ads/downloaded_picture.h"

#include <algorithm>
#include <cstdlib>

#include <stb_image.h>

#include "platform/ads/png_stream.h"

namespace rb::ads {

std::optional<ImagePixels> DecodeDownloadedPicture(std::span<const uint8_t> bytes, std::string* why) {
  static const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static const uint8_t jpeg[] = {0xff, 0xd8, 0xff};
  auto startsWith = [&](std::span<const uint8_t> sig) {
    // The length is compared first, so data shorter than the signature is never read past its end.
    return bytes.size() >= sig.size() && std::equal(sig.begin(), sig.end(), bytes.begin());
  };
  if (bytes.empty()) {
    if (why) *why = "no picture data";
    return std::nullopt;
  }
  if (!startsWith(png) && !startsWith(jpeg)) {
    if (why) *why = "not a picture this game can read (only PNG and JPEG are taken from downloads)";
    return std::nullopt;
  }
  // Decoded by stb_image, which reads PNG and JPEG only when the bytes say so (SDL_image would guess the format
  // from the content and could still take a blob with a JPEG start for an SVG).
  const int size = bytes.size() > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(bytes.size());
  int w = 0, h = 0, comp = 0;
  // Reads the dimensions without decoding the pixels, so an oversized picture is refused before
  // memory is allocated for it.
  if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &comp)) {
    if (why) *why = std::string("not a picture this game can read: ") + (stbi_failure_reason() ? stbi_failure_reason() : "?");
    return std::nullopt;
  }
  // The product is widened to 64 bits so that it cannot overflow an int.
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || static_cast<int64_t>(w) * h > kMaxImagePixels) {
    if (why) *why = "the picture is too large (" + std::to_string(w) + " x " + std::to_string(h) + ")";
    return std::nullopt;
  }
  if (startsWith(png) && !PngStreamIsWhole(bytes, why)) return std::nullopt;
  // The final 4 asks for four channels whatever the file holds, which the copy below relies on:
  // 320 x 50 pixels give 64000 bytes. comp still receives the file's own channel count.
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), size, &w, &h, &comp, 4);
  if (!pixels) {
    if (why) *why = std::string("the picture cannot be decoded: ") + (stbi_failure_reason() ? stbi_failure_reason() : "?");
    return std::nullopt;
  }
  ImagePixels image;
  image.width = w;
  image.height = h;
  image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace rb::ads
