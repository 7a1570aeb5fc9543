#pragma once
// The content errors found at start, as the player reads them. A broken template is reported by every
// file that uses it ("PrefabsContainer.json: ... template 'x.json' cannot be used: x.json: /Car: ...") and by
// itself; the wrapping lines are folded into the error they end with, which then names the files that
// use it, so each fault is printed once.
#include <string>
#include <vector>

namespace rb::app {

std::vector<std::string> FoldRepeatedErrors(const std::vector<std::string>& errors);

}  // namespace rb::app
