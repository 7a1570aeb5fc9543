#include "platform/ads/downloaded_picture.h"

#include <algorithm>

namespace rb::ads {

std::optional<ImagePixels> DecodeDownloadedPicture(std::span<const uint8_t> bytes, std::string* why) {
  static const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static const uint8_t jpeg[] = {0xff, 0xd8, 0xff};
  auto startsWith = [&](std::span<const uint8_t> sig) {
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
  return DecodeImage(bytes, why);
}

}  // namespace rb::ads
