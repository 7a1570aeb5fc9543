#include "app/content_errors.h"

#include <algorithm>

namespace rb::app {

namespace {
// `outer` reports `inner` again at its end, after ": ".
bool Wraps(const std::string& outer, const std::string& inner) {
  return outer.size() > inner.size() + 2 && outer.ends_with(inner) &&
         outer.compare(outer.size() - inner.size() - 2, 2, ": ") == 0;
}
// The file an error starts with ("path/file.json: ...").
std::string FileOf(const std::string& error) { return error.substr(0, error.find(": ")); }
}  // namespace

std::vector<std::string> FoldRepeatedErrors(const std::vector<std::string>& errors) {
  std::vector<std::string> folded;
  for (const std::string& e : errors) {
    // Folded into the shortest error it wraps, the one nearest the fault.
    const std::string* root = nullptr;
    for (const std::string& f : errors)
      if (Wraps(e, f) && (!root || f.size() < root->size())) root = &f;
    if (root) continue;
    std::vector<std::string> users;
    for (const std::string& f : errors)
      if (Wraps(f, e) && std::find(users.begin(), users.end(), FileOf(f)) == users.end()) users.push_back(FileOf(f));
    std::string line = e;
    for (size_t i = 0; i < users.size(); ++i) line += (i == 0 ? " (used by " : ", ") + users[i];
    if (!users.empty()) line += ")";
    if (std::find(folded.begin(), folded.end(), line) == folded.end()) folded.push_back(std::move(line));
  }
  return folded;
}

}  // namespace rb::app
