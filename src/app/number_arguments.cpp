#include "app/number_arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace rb::app {

CLI::Validator WholeNumber(long long max) {
  return CLI::Validator(
      [max](std::string& text) -> std::string {
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
          return "expected a whole number from 0, got '" + text + "'";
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
        if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v) || v < 0)
          return "expected a number from 0, got '" + text + "'";
        return {};
      },
      "NUMBER");
}

}  // namespace rb::app
