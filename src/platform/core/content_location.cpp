/*
 * Turns the list of keys and indexes leading to a problem in a JSON document into the words a
 * content author uses: an object path made of names, and a field. LocateInContent walks the
 * document along that list, picking up object names and the behaviour type on the way. The
 * document may be only partly read, so a missing node or name becomes "?" and the walk goes on.
 */
#include "platform/core/content_location.h"

#include <charconv>

#include "platform/core/json_reader.h"

namespace rb {

namespace {

using json = nlohmann::json;

// Null in gives null out, so calls can be nested without checks between them. For an array the
// whole token must be a number below its size: "2x" gives null.
const json* Child(const json* n, const std::string& token) {
  if (!n) return nullptr;
  if (n->is_object()) {
    auto it = n->find(token);
    return it == n->end() ? nullptr : &*it;
  }
  if (n->is_array()) {
    size_t i = 0;
    auto [end, err] = std::from_chars(token.data(), token.data() + token.size(), i);
    if (err == std::errc() && end == token.data() + token.size() && i < n->size()) return &(*n)[i];
  }
  return nullptr;
}

std::string StringKey(const json* n, const char* key) {
  if (n && n->is_object())
    if (auto it = n->find(key); it != n->end() && it->is_string()) return it->get<std::string>();
  return "?";
}

bool IsIndex(const std::string& token) {
  return !token.empty() && token.find_first_not_of("0123456789") == std::string::npos;
}

// What is left below the field: "[2]" for indexes, ".x" for keys of records.
std::string Rest(const std::vector<std::string>& where, size_t i) {
  std::string s;
  for (; i < where.size(); ++i) s += IsIndex(where[i]) ? "[" + where[i] + "]" : "." + where[i];
  return s;
}

}  // namespace

ContentFileKind ContentFileKindOf(const std::string& contentPath) {
  if (contentPath.rfind("scenes/", 0) == 0) return ContentFileKind::Scene;
  if (contentPath.rfind("templates/", 0) == 0) return ContentFileKind::Template;
  if (contentPath.rfind("assets/", 0) == 0) return ContentFileKind::Asset;
  return ContentFileKind::Other;
}

std::string ContentLocation::Text() const {
  if (objectPath.empty()) return field.empty() ? "/" : field;
  return field.empty() ? objectPath : objectPath + ": " + field;
}

ContentLocation LocateInContent(const json& doc, const std::vector<std::string>& where, ContentFileKind kind) {
  ContentLocation loc;
  size_t i = 0;
  if (kind == ContentFileKind::Other) {
    loc.field = JsonPointerText(where);
    return loc;
  }
  if (kind == ContentFileKind::Asset) {
    if (!where.empty()) loc.field = StringKey(&doc, "type") + "." + where[0] + Rest(where, 1);
    return loc;
  }
  const json* n = &doc;
  if (kind == ContentFileKind::Scene) {
    if (where.size() < 2 || where[0] != "objects") {
      loc.field = JsonPointerText(where);
      return loc;
    }
    // A scene's first two tokens choose the root object; a template's document is itself the root
    // object, so its walk starts at token 0.
    n = Child(Child(n, "objects"), where[1]);
    i = 2;
  }
  std::vector<std::string> names;
  // With objects/0/children/2/behaviours/1/speed/x, the names become Car and Wheel and the field
  // "Spin.speed.x", if those are the names and the type found there.
  for (;;) {
    names.push_back(StringKey(n, "name"));
    if (i == where.size()) break;
    const std::string& token = where[i++];
    if (token == "children" && i < where.size()) {
      n = Child(Child(n, "children"), where[i++]);
      continue;
    }
    if (token == "behaviours" && i < where.size()) {
      const json* b = Child(Child(n, "behaviours"), where[i++]);
      loc.field = StringKey(b, "type");
      if (i < where.size()) loc.field += "." + where[i++];
    } else {
      loc.field = token;
    }
    loc.field += Rest(where, i);
    break;
  }
  loc.objectPath = JsonPointerText(names);
  return loc;
}

}  // namespace rb
