#include "platform/ads/png_stream.h"

#include <array>
#include <cstring>

#include <zlib.h>

namespace rb::ads {

namespace {

uint32_t BigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// Bytes of the filtered rows of a picture (a filter byte before each row), over the seven passes of an
// interlaced one.
uint64_t RowBytes(uint64_t w, uint64_t h, uint64_t bitsPerPixel, bool interlaced) {
  auto rows = [&](uint64_t pw, uint64_t ph) { return pw && ph ? ph * (1 + (pw * bitsPerPixel + 7) / 8) : 0; };
  if (!interlaced) return rows(w, h);
  static constexpr int x0[] = {0, 4, 0, 2, 0, 1, 0}, dx[] = {8, 8, 4, 4, 2, 2, 1};
  static constexpr int y0[] = {0, 0, 4, 0, 2, 0, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
  uint64_t total = 0;
  for (int p = 0; p < 7; ++p)
    total += rows(w > uint64_t(x0[p]) ? (w - x0[p] + dx[p] - 1) / dx[p] : 0,
                  h > uint64_t(y0[p]) ? (h - y0[p] + dy[p] - 1) / dy[p] : 0);
  return total;
}

}  // namespace

bool PngStreamIsWhole(std::span<const uint8_t> png, std::string* why) {
  size_t at = 8;  // after the signature
  uint64_t expected = 0;
  bool header = false, ended = false, streamEnded = false;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return Fail(why, "the picture cannot be checked (zlib)");
  std::array<uint8_t, 16384> scratch;
  uint64_t produced = 0;
  bool ok = true;
  std::string reason;
  while (ok && !ended) {
    if (at + 8 > png.size()) {
      ok = false;
      reason = "the picture is cut off";
      break;
    }
    const uint32_t length = BigEndian(png.data() + at);
    const uint8_t* type = png.data() + at + 4;
    if (length > png.size() || at + 12 + length > png.size()) {
      ok = false;
      reason = "the picture is cut off";
      break;
    }
    const uint8_t* data = png.data() + at + 8;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (length < 13) {
        ok = false;
        reason = "the picture's header is damaged";
        break;
      }
      static constexpr int channels[] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
      const uint8_t depth = data[8], colour = data[9];
      if (colour > 6 || !channels[colour] || depth == 0 || depth > 16) {
        ok = false;
        reason = "the picture's header is damaged";
        break;
      }
      expected = RowBytes(BigEndian(data), BigEndian(data + 4), uint64_t(channels[colour]) * depth, data[12] != 0);
      header = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!header) {
        ok = false;
        reason = "the picture's pixels come before its header";
        break;
      }
      z.next_in = const_cast<Bytef*>(data);
      z.avail_in = streamEnded ? 0 : length;  // bytes after the stream's end are not pixels
      while (z.avail_in > 0) {
        z.next_out = scratch.data();
        z.avail_out = scratch.size();
        const int r = inflate(&z, Z_NO_FLUSH);
        produced += scratch.size() - z.avail_out;
        if (produced > expected) {
          ok = false;
          reason = "the picture's pixels are longer than its rows";
          break;
        }
        if (r == Z_STREAM_END) {
          streamEnded = true;
          break;
        }
        if (r != Z_OK) {
          ok = false;
          reason = "the picture's pixels are damaged";
          break;
        }
      }
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    }
    at += 12 + length;
  }
  inflateEnd(&z);
  if (!ok) return Fail(why, reason);
  if (!header) return Fail(why, "the picture has no header");
  if (!streamEnded) return Fail(why, "the picture's pixels are cut off");
  return true;
}

}  // namespace rb::ads
