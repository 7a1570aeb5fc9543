#pragma once
// Pictures that arrive from outside (ad creatives, promotion tiles): only PNG and JPEG, told by their first
// bytes, within the renderer's size limits. Other formats (SVG among them) are refused before they are
// parsed: they are not what an ad server sends, and the general picture decoder, which guesses a format from
// the content, leaks memory on a malformed SVG.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/render/image.h"
#include "platform/ui/sprite.h"

namespace rb::ads {

std::optional<ImagePixels> DecodeDownloadedPicture(std::span<const uint8_t> bytes, std::string* why);
// The same as a picture for the interface, with its pivot at its centre.
inline ui::SpriteRef DownloadedSprite(const std::string& bytes, float pixelsPerUnit, std::string* why) {
  auto pixels = DecodeDownloadedPicture(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), why);
  if (!pixels) return nullptr;
  auto sprite = ui::Sprite::KeepEncoded(bytes, *pixels);
  sprite->pivot = {0.5f, 0.5f};
  sprite->pixelsPerUnit = pixelsPerUnit;
  return sprite;
}

}  // namespace rb::ads
