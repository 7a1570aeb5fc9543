#pragma once
// Reading and writing the store from the command line (`ramblast prefs ...`): values typed as text, and
// the store listed as JSON.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/store/kv_store.h"

namespace rb::prefs_tool {

// "int" or "float".
const char* TypeName(const StoreValue& value);

// A value given as a type name ("int" or "float") and text ("250", "-3", "0.5"). Integers must fit 32
// bits; floats must be finite and fit a 32-bit float. The whole text must be the number. On failure
// returns nothing and says why in `error`.
std::optional<StoreValue> ParseValue(std::string_view type, std::string_view text, std::string& error);

// The value as text: integers in decimal, floats in the shortest form that reads back as the same float.
std::string FormatValue(const StoreValue& value);

// Every key, sorted: [{"key": "Coins", "type": "int", "value": 250}, ...]. A float that is not finite
// (only code can store one) is listed with a null value.
nlohmann::json ListJson(const KeyValueStore& store);

}  // namespace rb::prefs_tool
