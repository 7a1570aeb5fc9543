/*
 * Builds CLI11 validators whose functions return an empty string to accept the text and a message
 * to refuse it, leaving the text itself unchanged. The window size check and the later reading
 * share one parser, so they cannot disagree.
 */
#include "app/number_arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace rb::app {

namespace {
constexpr int kMinWindowSide = 320;
constexpr int kMaxWindowSide = 8192;
}  // namespace

CLI::Validator WholeNumber(long long max) {
  return CLI::Validator(
      [max](std::string& text) -> std::string {
        // Digits only: strtoll itself would take "-1", "+5" or a leading space.
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
          return "expected a whole number from 0, got '" + text + "'";
        // strtoll leaves errno alone on success, so an old ERANGE would look like an overflow.
        errno = 0;
        const long long v = std::strtoll(text.c_str(), nullptr, 10);
        if (errno == ERANGE || v > max) return "'" + text + "' is too large (at most " + std::to_string(max) + ")";
        return {};
      },
      "WHOLE NUMBER");
}

CLI::Validator NonNegativeNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(text.c_str(), &end);
        // The test of `end` refuses trailing text such as "1.5s", and isfinite refuses "inf" and
        // "nan", which strtod accepts.
        if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v) || v < 0)
          return "expected a number from 0, got '" + text + "'";
        return {};
      },
      "NUMBER");
}

bool ParseWindowSize(const std::string& text, int& width, int& height) {
  // "1280x720" splits at 4 into "1280" and "720". In "1x2x3" the second x lands in the height and
  // fails the digit test.
  const size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  const std::string w = text.substr(0, x), h = text.substr(x + 1);
  // At most five digits, so stoi gets 99999 at the most and cannot overflow.
  if (w.find_first_not_of("0123456789") != std::string::npos || h.find_first_not_of("0123456789") != std::string::npos ||
      w.size() > 5 || h.size() > 5)
    return false;
  const int wv = std::stoi(w), hv = std::stoi(h);
  if (wv < kMinWindowSide || hv < kMinWindowSide || wv > kMaxWindowSide || hv > kMaxWindowSide) return false;
  // Written only once both sides have passed, so a refused text leaves the caller's values as they
  // were.
  width = wv;
  height = hv;
  return true;
}

CLI::Validator WindowSize() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        int w = 0, h = 0;
        if (!ParseWindowSize(text, w, h))
          return "expected WIDTHxHEIGHT, each from " + std::to_string(kMinWindowSide) + " to " +
                 std::to_string(kMaxWindowSide) + ", got '" + text + "'";
        return {};
      },
      "WIDTHxHEIGHT");
}

}  // namespace rb::app
