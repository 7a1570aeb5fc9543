/*
 * Makes a uniquely named temporary folder and later deletes it, giving failures as text instead of
 * exceptions.
 */
#include "app/demo_store.h"

#include <cerrno>
#include <cstdlib>  // mkdtemp
#include <cstring>
#include <filesystem>
#include <vector>

namespace rb::app {

namespace fs = std::filesystem;

std::string MakeDemoDataDir(std::string* why) {
  std::error_code ec;
  const fs::path tmp = fs::temp_directory_path(ec);
  if (ec) {
    if (why) *why = "no temporary folder: " + ec.message();
    return {};
  }
  std::string pattern = (tmp / "ramblast-demo-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy; the final
  // name is read back from it.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) {
    if (why) *why = "cannot make a folder in '" + tmp.string() + "': " + std::strerror(errno);
    return {};
  }
  return name.data();
}

std::string RemoveDemoDataDir(const std::string& dir) {
  std::error_code ec;
  // A folder that is already gone is no error.
  fs::remove_all(dir, ec);
  return ec ? ec.message() : std::string();
}

}  // namespace rb::app
