#pragma once
// Numbers from the game's JSON files for C++ fields: a value the field's type cannot hold is refused
// (FieldError) rather than cut down to fit or turned into infinity.
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/content_error.h"

namespace rb {

std::string JsonKind(const nlohmann::json& j);  // "a number", "a string", ... for messages

// A whole number for a field of type T; one that T cannot hold is refused rather than cut down to fit.
template <class T>
T ReadWholeNumber(const nlohmann::json& j) {
  if (!j.is_number_integer()) throw FieldError("expected a whole number, got " + JsonKind(j));
  const bool fits = j.is_number_unsigned() ? std::in_range<T>(j.get<std::uint64_t>())
                                           : std::in_range<T>(j.get<std::int64_t>());
  if (!fits)
    throw FieldError("the whole number " + j.dump() + " does not fit: expected " +
                     std::to_string(std::numeric_limits<T>::min()) + " to " +
                     std::to_string(std::numeric_limits<T>::max()));
  return j.is_number_unsigned() ? static_cast<T>(j.get<std::uint64_t>()) : static_cast<T>(j.get<std::int64_t>());
}

// A number for a field of floating-point type T; one beyond T's largest is refused rather than read as
// infinity.
template <class T>
T ReadNumber(const nlohmann::json& j) {
  if (!j.is_number()) throw FieldError("expected a number, got " + JsonKind(j));
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
  {
    std::ostringstream largest;
    largest << std::numeric_limits<T>::max();
    throw FieldError("the number " + j.dump() + " is too large for this field (its largest is " + largest.str() + ")");
  }
  return static_cast<T>(d);
}

}  // namespace rb
