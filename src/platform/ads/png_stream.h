#pragma once
// A check of a PNG's compressed pixels before the decoder sees them. The system's stb_image keeps inflating
// past the end of a cut-off stream (it reads zeros once the bytes run out) and grows its buffer until it
// reaches 2 GB: a few hundred downloaded bytes could ask for that much memory. Here the stream is inflated
// with zlib into a small scratch buffer: it must end inside the file and give no more bytes than the
// picture's header says its rows hold.
#include <cstdint>
#include <span>
#include <string>

namespace rb::ads {

// True when the bytes (a whole PNG file) carry a complete pixel stream no longer than the header's rows;
// else false with the reason in `why`.
bool PngStreamIsWhole(std::span<const uint8_t> png, std::string* why);

}  // namespace rb::ads
