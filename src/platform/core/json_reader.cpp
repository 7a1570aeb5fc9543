/*
 * Parses JSON text through nlohmann's event interface, building the document while tracking the
 * path to the current spot. Scalars go straight to Put; containers go through Open, which also
 * stores them with Put and then makes them the target for what follows until Close. The first
 * failure makes a handler return false, which stops the parse, and ReadJsonText throws the
 * recorded kind, message and path along with the part already built.
 */
#include "platform/core/json_reader.h"

namespace rb {

namespace {

using json = nlohmann::json;

// Builds the document like nlohmann's own parser, and knows at every moment where it is in it.
class Builder final : public json::json_sax_t {
 public:
  bool null() override { return Put(nullptr) != nullptr; }
  bool boolean(bool v) override { return Put(v) != nullptr; }
  bool number_integer(number_integer_t v) override { return Put(v) != nullptr; }
  bool number_unsigned(number_unsigned_t v) override { return Put(v) != nullptr; }
  bool number_float(number_float_t v, const string_t&) override { return Put(v) != nullptr; }
  bool string(string_t& v) override { return Put(std::move(v)) != nullptr; }
  bool binary(binary_t& v) override { return Put(json::binary(std::move(v))) != nullptr; }
  bool start_object(std::size_t) override { return Open(json::object()); }
  bool key(string_t& k) override {
    // Held until the value arrives: Put stores under it and NextToken names it in error paths.
    key_ = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(json::array()); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t, const std::string& token, const json::exception& e) override {
    std::vector<std::string> where = where_;
    // With no container open the error is at the top level and the path stays empty.
    if (!stack_.empty()) where.push_back(NextToken());
    if (e.id == 406)  // the number does not fit a double
      Fail(JsonReadError::Kind::NumberOutOfRange, "the number " + token + " is out of range", std::move(where));
    else
      Fail(JsonReadError::Kind::Syntax, e.what(), std::move(where));
    return false;
  }

  json& root() { return root_; }
  bool failed() const { return failed_; }
  JsonReadError TakeError() {
    // Moves the path and the partial document out, so it can be called only once.
    return JsonReadError(kind_, message_, std::move(errorWhere_), std::move(root_));
  }

 private:
  std::string NextToken() const {
    const json& top = *stack_.back();
    // In an array the next index equals the current size: after two elements the path says "2".
    return top.is_array() ? std::to_string(top.size()) : key_;
  }

  template <class V>
  json* Put(V&& v) {
    if (stack_.empty()) {
      root_ = std::forward<V>(v);
      return &root_;
    }
    json& top = *stack_.back();
    if (top.is_array()) {
      top.push_back(std::forward<V>(v));
      return &top.back();
    }
    // A repeated key reaches the same slot, so the later value replaces the earlier one.
    json& slot = top[key_];
    slot = std::forward<V>(v);
    return &slot;
  }

  bool Open(json container) {
    // Checked before anything is stored: with 256 containers open, the next one is refused.
    if (static_cast<int>(stack_.size()) >= kMaxJsonDepth) {
      std::vector<std::string> where = where_;
      where.push_back(NextToken());
      Fail(JsonReadError::Kind::TooDeep, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels",
           std::move(where));
      return false;
    }
    // Taken before Put, which grows an array: the first element must be called "0", but afterwards
    // the size is already 1.
    std::string token = stack_.empty() ? std::string() : NextToken();
    json* slot = Put(std::move(container));
    // The outermost container has no key or index, so where_ stays one shorter than stack_; Close
    // relies on this when it pops.
    if (!stack_.empty()) where_.push_back(std::move(token));
    // The pointer stays valid while the container is open, because its parent receives no new
    // elements until it closes.
    stack_.push_back(slot);
    return true;
  }

  bool Close() {
    stack_.pop_back();
    if (!stack_.empty()) where_.pop_back();
    return true;
  }

  void Fail(JsonReadError::Kind kind, std::string message, std::vector<std::string> where) {
    failed_ = true;
    kind_ = kind;
    message_ = std::move(message);
    errorWhere_ = std::move(where);
  }

  json root_;
  std::vector<json*> stack_;       // the open arrays and objects, outermost first
  std::vector<std::string> where_;  // the key or index of each open container but the outermost
  std::string key_;
  bool failed_ = false;
  JsonReadError::Kind kind_ = JsonReadError::Kind::Syntax;
  std::string message_;
  std::vector<std::string> errorWhere_;
};

}  // namespace

json ReadJsonText(std::string_view text) {
  Builder b;
  const bool ok = json::sax_parse(text.begin(), text.end(), &b);
  if (!ok || b.failed()) {
    if (!b.failed()) throw JsonReadError(JsonReadError::Kind::Syntax, "not valid JSON", {}, json());
    throw b.TakeError();
  }
  // root() returns a reference, so without the move the whole document would be copied.
  return std::move(b.root());
}

std::string JsonPointerText(const std::vector<std::string>& where) {
  constexpr size_t kHead = 6, kTail = 4;
  std::string s;
  for (size_t i = 0; i < where.size(); ++i) {
    // Twelve parts print the first six, "/... 2 more ..." and the last four. Eleven print in full,
    // since the marker would stand for just one part.
    if (where.size() > kHead + kTail + 1 && i == kHead) {
      s += "/... " + std::to_string(where.size() - kHead - kTail) + " more ...";
      // The loop's own increment then lands on the first of the last kTail parts.
      i = where.size() - kTail - 1;
      continue;
    }
    s += "/" + where[i];
  }
  return s.empty() ? "/" : s;
}

}  // namespace rb
