#include "frontend/number_text.h"

#include <cmath>
#include <cstdio>

namespace ramblast {

std::string FloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  // %G: seven significant digits, trailing zeros dropped, exponent form ("E+07") only when needed.
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
  return buf;
}

}  // namespace ramblast
