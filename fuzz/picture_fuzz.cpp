// The decoder of downloaded pictures on any bytes: a picture within the limits, or a refusal with a reason.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/ads/downloaded_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  auto image = rb::ads::DecodeDownloadedPicture(std::span<const uint8_t>(data, size), &why);
  if (!image) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (image->width <= 0 || image->height <= 0 || image->width > rb::kMaxImageSide || image->height > rb::kMaxImageSide)
    std::abort();
  if (image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4) std::abort();
  return 0;
}
