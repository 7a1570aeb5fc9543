// Downloaded pictures: only whole PNG and JPEG files are decoded, and a PNG's compressed pixels are checked
// first, so a cut-off or overlong stream is refused with its reason instead of reaching the decoder.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ads/downloaded_picture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Put32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(Bytes& out, const char* type, const Bytes& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A w x h RGBA PNG whose compressed pixels are `raw` (filter bytes included), of which only the first
// `keep` compressed bytes are written when it is given.
Bytes Png(uint32_t w, uint32_t h, const Bytes& raw, size_t keep = SIZE_MAX) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  Put32(header, w);
  Put32(header, h);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  Chunk(out, "IHDR", header);
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(std::min<size_t>(size, keep));
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

std::string Refusal(const Bytes& bytes) {
  std::string why;
  const auto pixels = rb::ads::DecodeDownloadedPicture(bytes, &why);
  return pixels ? "" : why;
}

TEST(DownloadedPictures, WholePicturesDecodeAndDamagedOnesAreRefusedWithTheirReason) {
  const Bytes house = ReadFile(std::string(RAMBLAST_SOURCE_DIR) + "/content/ads/house/images/adchoices.png");
  ASSERT_FALSE(house.empty());
  Bytes twoByTwoFiltered = Bytes(2 * (1 + 2 * 4), 0x40);
  twoByTwoFiltered[0] = twoByTwoFiltered[9] = 0;  // "no filter" on both rows
  const struct {
    const char* name;
    Bytes bytes;
    std::string refusal;  // empty: decodes
  } cases[] = {
      {"the house ad's picture", house, ""},
      {"a small picture made here", Png(2, 2, twoByTwoFiltered), ""},
      {"a damaged stream (found by the fuzzer: the decoder ran on past its end and asked for 2 GB)",
       ReadFile(std::string(RAMBLAST_SOURCE_DIR) + "/fuzz/corpus/picture/damaged_stream.png"),
       "the picture's pixels are damaged"},
      {"a stream that stops before its end", Png(64, 64, Bytes(64 * (1 + 64 * 4), 0), 20),
       "the picture's pixels are cut off"},
      {"a file cut in half", Bytes(house.begin(), house.begin() + house.size() / 2), "the picture is cut off"},
      {"more pixels than its rows hold", Png(1, 1, Bytes(100000, 0)), "the picture's pixels are longer than its rows"},
      {"not a picture", Bytes{'G', 'I', 'F', '8', '9', 'a'}, "not a picture this game can read (only PNG and JPEG are taken from downloads)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.bytes), c.refusal) << c.name;
}

}  // namespace
