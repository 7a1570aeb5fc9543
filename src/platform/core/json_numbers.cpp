/*
 * Converts a JSON number to a C++ field type in two steps, first checking the kind of value and
 * then its range, and throws FieldError if either fails. The template bodies live here, so a type
 * works for callers elsewhere only if it is in the list of instantiations at the end.
 */
#include "platform/core/json_numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace rb {

using json = nlohmann::json;

std::string JsonKind(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "true or false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "a whole number";
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "something else";
  }
}

template <class T>
T ReadWholeNumber(const json& j) {
  // A value written as 3.0 is stored as a float and refused here, even though it is whole.
  if (!j.is_number_integer()) throw FieldError("expected a whole number, got " + JsonKind(j));
  // The getter follows the stored signedness, as a value above the int64 maximum would change if
  // read as signed. in_range compares the true values: for unsigned char, 300 is refused, and so
  // is -1 instead of wrapping to 255.
  const bool fits = j.is_number_unsigned() ? std::in_range<T>(j.get<std::uint64_t>())
                                           : std::in_range<T>(j.get<std::int64_t>());
  if (!fits)
    throw FieldError("the whole number " + j.dump() + " does not fit: expected " +
                     std::to_string(std::numeric_limits<T>::min()) + " to " +
                     std::to_string(std::numeric_limits<T>::max()));
  return j.is_number_unsigned() ? static_cast<T>(j.get<std::uint64_t>()) : static_cast<T>(j.get<std::int64_t>());
}

template <class T>
T ReadNumber(const json& j) {
  if (!j.is_number()) throw FieldError("expected a number, got " + JsonKind(j));
  const double d = j.get<double>();
  // The absolute value covers both ends: for float, 1e39 and -1e39 are refused. The check has to
  // come before the cast, and values within range may still be rounded to the nearest T.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
    std::ostringstream largest;
    // A stream writes the limit briefly, as 3.40282e+38 for float, where to_string would print all
    // its digits.
    largest << std::numeric_limits<T>::max();
    throw FieldError("the number " + j.dump() + " is too large for this field (its largest is " + largest.str() + ")");
  }
  return static_cast<T>(d);
}

// Every type a field can have.
template signed char ReadWholeNumber<signed char>(const json&);
template unsigned char ReadWholeNumber<unsigned char>(const json&);
template short ReadWholeNumber<short>(const json&);
template unsigned short ReadWholeNumber<unsigned short>(const json&);
template int ReadWholeNumber<int>(const json&);
template unsigned ReadWholeNumber<unsigned>(const json&);
template long ReadWholeNumber<long>(const json&);
template unsigned long ReadWholeNumber<unsigned long>(const json&);
template long long ReadWholeNumber<long long>(const json&);
template unsigned long long ReadWholeNumber<unsigned long long>(const json&);
template float ReadNumber<float>(const json&);
template double ReadNumber<double>(const json&);

}  // namespace rb
