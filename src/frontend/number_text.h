#pragma once
// Numbers as the game's labels write them: a 32-bit float in the short default format, with up to seven
// significant digits, no fixed decimals and no decimal point for whole values ("90", "12.5",
// "1.234568E+07" for numbers too large for seven digits).
#include <string>

namespace ramblast {

std::string FloatText(float value);

}  // namespace ramblast
