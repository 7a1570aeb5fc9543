/*
 * Turns two paths into an ordered list of folders and searches it; an empty path means "not known"
 * and drops the candidates that depend on it.
 */
#include "app/content_location.h"

namespace rb::app {

namespace fs = std::filesystem;

std::vector<fs::path> ContentCandidates(const fs::path& exe, const fs::path& builtFrom) {
  std::vector<fs::path> c;
  if (!exe.empty()) {
    // For /opt/r/bin/ramblast the three are /opt/r/bin/content, /opt/r/content and
    // /opt/r/share/ramblast/content.
    const fs::path bin = exe.parent_path();
    c.push_back(bin / "content");
    c.push_back(bin.parent_path() / "content");
    c.push_back(bin.parent_path() / "share" / "ramblast" / "content");
  }
  if (!builtFrom.empty()) c.push_back(builtFrom);
  return c;
}

std::string FindContentDir(const fs::path& exe, const fs::path& builtFrom) {
  // With `ec` given, a candidate that cannot be examined is passed over instead of throwing.
  std::error_code ec;
  for (const fs::path& dir : ContentCandidates(exe, builtFrom))
    if (fs::is_directory(dir / "scenes", ec)) return dir.lexically_normal().string();
  return {};
}

namespace {
fs::path ThisExecutable() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe;
}
}  // namespace

std::vector<fs::path> ContentCandidatesOfThisExecutable() {
  return ContentCandidates(ThisExecutable(), RAMBLAST_BUILT_FROM_CONTENT);
}

std::string FindContentDirOfThisExecutable() { return FindContentDir(ThisExecutable(), RAMBLAST_BUILT_FROM_CONTENT); }

}  // namespace rb::app
