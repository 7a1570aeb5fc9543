#pragma once
// Where the game finds its content when --content is not given, in this order:
//   1. "content" beside the executable, or one folder above it (a build folder inside the checkout);
//   2. the installed copy, share/ramblast/content under the executable's prefix (bin/..);
//   3. the checkout's content folder the executable was built from, as the last resort, so a build folder
//      anywhere on the machine still runs.
// A folder counts when it holds a "scenes" folder.
#include <filesystem>
#include <string>
#include <vector>

namespace rb::app {

// The folders tried, in order, for an executable at `exe` built from content at `builtFrom`.
std::vector<std::filesystem::path> ContentCandidates(const std::filesystem::path& exe,
                                                     const std::filesystem::path& builtFrom);
// The first candidate that holds content, or "" when none does.
std::string FindContentDir(const std::filesystem::path& exe, const std::filesystem::path& builtFrom);
// The same for this process (/proc/self/exe and the checkout compiled in).
std::vector<std::filesystem::path> ContentCandidatesOfThisExecutable();
std::string FindContentDirOfThisExecutable();

}  // namespace rb::app
