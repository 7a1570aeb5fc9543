#pragma once
// Reads the JSON text of the game's files (content, input scripts). Beyond plain syntax it refuses numbers
// too large for any number type (1e400) and nesting deeper than kMaxJsonDepth, so a hostile file can
// neither end the run with an exception nobody expects nor exhaust the stack of the code that walks it.
// An error says where it happened as the keys and indexes from the top of the file.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rb {

// Far above any file the game has (its scenes nest 14 levels), far below what the stack can take.
inline constexpr int kMaxJsonDepth = 256;

class JsonReadError : public std::runtime_error {
 public:
  enum class Kind { Syntax, NumberOutOfRange, TooDeep };
  JsonReadError(Kind kind, const std::string& what, std::vector<std::string> where, nlohmann::json partial)
      : std::runtime_error(what), kind(kind), where(std::move(where)), partial(std::move(partial)) {}
  Kind kind;
  std::vector<std::string> where;  // keys and array indexes down to the bad value ("objects", "0", ...)
  nlohmann::json partial;          // what was read before the error, for naming the objects on the way
};

// Throws JsonReadError.
nlohmann::json ReadJsonText(std::string_view text);

// "/objects/0/name", shortened in the middle when very deep.
std::string JsonPointerText(const std::vector<std::string>& where);

}  // namespace rb
