#pragma once
// Numbers from the game's JSON files for C++ fields: a value the field's type cannot hold is refused
// (FieldError) rather than cut down to fit or turned into infinity. The readers are defined in
// json_numbers.cpp for every integer and floating-point type, so this header needs only the forward
// declaration of nlohmann::json.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/content_error.h"

namespace rb {

std::string JsonKind(const nlohmann::json& j);  // "a number", "a string", ... for messages

// A whole number for a field of integer type T; one that T cannot hold is refused rather than cut down to
// fit.
template <class T>
T ReadWholeNumber(const nlohmann::json& j);

// A number for a field of floating-point type T; one beyond T's largest is refused rather than read as
// infinity.
template <class T>
T ReadNumber(const nlohmann::json& j);

}  // namespace rb
