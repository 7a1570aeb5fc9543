// Decoding and writing pictures on the CPU (downloaded pictures, content textures, screenshots).
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <filesystem>

#include "platform/render/image.h"

using namespace rb;

namespace {

// Round-trips pictures through EncodePng and DecodeImage, decodes a BMP, feeds the decoder bad
// bytes, and writes and reads a file on disk. Sample gives the tests a 3x2 picture with varied
// colour and alpha, stored as R, G, B, A bytes from the top row down. PutBE and Crc assemble a PNG
// header by hand, so that a picture of absurd size can be claimed without being built. Failures
// are checked by the result and, in most cases, by the text left in the error string.
ImagePixels Sample() {
  ImagePixels img;
  img.width = 3;
  img.height = 2;
  const uint32_t px[6] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFF80, 0x00000000, 0x12345678};
  for (uint32_t p : px)
    for (int shift : {24, 16, 8, 0}) img.rgba.push_back(static_cast<uint8_t>(p >> shift));
  return img;
}

// Computes the CRC-32 that PNG puts after each chunk, over the bytes from `from` up to but not
// including `to`. It starts with all bits set and inverts the result, as the format demands; a
// wrong sum could get the header refused as damaged before its size is looked at.
uint32_t Crc(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < to; ++i) {
    c ^= bytes[i];
    // The subtraction makes a mask without a branch: a low bit of 1 gives all ones and applies the
    // polynomial, 0 leaves only the shift.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void PutBE(std::vector<uint8_t>& v, uint32_t x) {
  for (int shift : {24, 16, 8, 0}) v.push_back(static_cast<uint8_t>(x >> shift));
}

TEST(Image, APngRoundTripsPixelForPixelWithAlpha) {
  const ImagePixels img = Sample();
  std::vector<uint8_t> png = EncodePng(img);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  std::string error;
  auto back = DecodeImage(png, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->rgba, img.rgba);
  EXPECT_EQ(back->At(0, 0), 0xFF0000FFu);  // top left: rows run from the top
  EXPECT_EQ(back->At(2, 1), 0x12345678u);
  // An unchecked index for x = 3 would land on the first pixel of the next row, 0xFFFFFF80, so 0
  // here proves the bounds check.
  EXPECT_EQ(back->At(3, 0), 0u);           // outside
}

TEST(Image, OtherFormatsDecodeToo) {
  // A 2x2 BMP written by SDL into memory.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  auto* p = static_cast<uint8_t*>(s->pixels);
  const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) std::copy_n(colours[y * 2 + x], 4, p + y * s->pitch + x * 4);
  std::vector<uint8_t> buffer(4096);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The 0 keeps the stream open, as its position is needed next to cut the buffer down to the
  // bytes written.
  ASSERT_EQ(SDL_SaveBMP_RW(s, rw, 0), 0) << SDL_GetError();
  buffer.resize(static_cast<size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  auto img = DecodeImage(buffer);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->At(1, 0), 0x00FF00FFu);
  EXPECT_EQ(img->At(1, 1), 0xFFFF00FFu);
}

TEST(Image, BrokenOrHostileDataIsRefusedWithAReason) {
  std::vector<uint8_t> png = EncodePng(Sample());
  std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  std::vector<uint8_t> junk(200);
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 37 + 11);
  // A valid PNG header that claims 100000 x 100000 pixels (40 GB once decoded).
  std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutBE(huge, 13);
  const size_t typeAt = huge.size();
  for (char c : std::string("IHDR")) huge.push_back(static_cast<uint8_t>(c));
  PutBE(huge, 100000);
  PutBE(huge, 100000);
  huge.insert(huge.end(), {8, 6, 0, 0, 0});
  // The sum covers the chunk type and its data but not the length before them, hence the start at
  // typeAt, which is 12: 8 signature bytes and 4 of length.
  PutBE(huge, Crc(huge, typeAt, huge.size()));

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"nothing", {}, "no image data"},
      {"half a PNG", truncated, "not a picture this game can read"},
      {"noise", junk, "not a picture this game can read"},
      {"a giant", huge, "too large"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeImage(c.bytes, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(Image, WritingAFileReportsFailures) {
  const auto dir = std::filesystem::temp_directory_path() / ("rb_image_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "shot.png").string();
  std::string error;
  ASSERT_TRUE(WritePngFile(Sample(), good, &error)) << error;
  auto back = LoadImageFile(good, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->rgba, Sample().rgba);

  EXPECT_FALSE(WritePngFile(Sample(), (dir / "no" / "such" / "dir.png").string(), &error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
  EXPECT_FALSE(WritePngFile(ImagePixels{}, good, &error));
  EXPECT_FALSE(LoadImageFile((dir / "missing.png").string(), &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

}  // namespace
