#pragma once
// The store folder of the headless demo (the game started with no display): a private folder of its own
// under the temporary folder, with a unique name and no access for other users (mkdtemp), so the demo
// touches neither the player's coins and progress nor a folder someone else prepared.
#include <string>

namespace rb::app {

// The new folder's path, or "" with the reason in `why`.
std::string MakeDemoDataDir(std::string* why);
// Removes the folder and everything in it; "" when done, else the reason it could not be.
std::string RemoveDemoDataDir(const std::string& dir);

}  // namespace rb::app
