#include "platform/ads/png_stream.h"

#include <array>
#include <cstring>

#include <zlib.h>

namespace rb::ads {

namespace {

uint32_t BigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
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

// zlib's inflater, ended however the check ends.
struct Inflater {
  z_stream z{};
  bool ready = inflateInit(&z) == Z_OK;
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
};

// Why the picture's pixel stream is not whole, or nothing when it is.
const char* StreamFault(std::span<const uint8_t> png) {
  Inflater inflater;
  if (!inflater.ready) return "the picture cannot be checked (zlib)";
  z_stream& z = inflater.z;
  std::array<uint8_t, 16384> scratch;
  uint64_t expected = 0, produced = 0;
  bool header = false, streamEnded = false;
  for (size_t at = 8;;) {  // the chunks after the signature, up to IEND
    if (at + 12 > png.size()) return "the picture is cut off";
    const uint32_t length = BigEndian(png.data() + at);
    if (length > png.size() - at - 12) return "the picture is cut off";
    const uint8_t* type = png.data() + at + 4;
    const uint8_t* data = png.data() + at + 8;
    at += 12 + size_t{length};
    if (std::memcmp(type, "IEND", 4) == 0) break;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      static constexpr int channels[] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
      if (length < 13) return "the picture's header is damaged";
      const uint8_t depth = data[8], colour = data[9];
      if (colour > 6 || !channels[colour] || depth == 0 || depth > 16) return "the picture's header is damaged";
      expected = RowBytes(BigEndian(data), BigEndian(data + 4), uint64_t(channels[colour]) * depth, data[12] != 0);
      header = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!header) return "the picture's pixels come before its header";
      z.next_in = const_cast<Bytef*>(data);
      z.avail_in = streamEnded ? 0 : length;  // bytes after the stream's end are not pixels
      while (z.avail_in > 0 && !streamEnded) {
        z.next_out = scratch.data();
        z.avail_out = scratch.size();
        const int r = inflate(&z, Z_NO_FLUSH);
        produced += scratch.size() - z.avail_out;
        if (produced > expected) return "the picture's pixels are longer than its rows";
        if (r != Z_OK && r != Z_STREAM_END) return "the picture's pixels are damaged";
        streamEnded = r == Z_STREAM_END;
      }
    }
  }
  if (!header) return "the picture has no header";
  if (!streamEnded) return "the picture's pixels are cut off";
  return nullptr;
}

}  // namespace

bool PngStreamIsWhole(std::span<const uint8_t> png, std::string* why) {
  const char* fault = StreamFault(png);
  if (fault && why) *why = fault;
  return fault == nullptr;
}

}  // namespace rb::ads
