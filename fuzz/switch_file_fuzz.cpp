// The switch file reader on any body: it accepts or refuses, never crashes, and what it accepts hangs together.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ads/switch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto file = ramblast::ReadSwitchFile(body, &why);
  if (!file) {
    if (why.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (file->spans.size() != file->texts.size() || file->texts.size() != file->records.size()) std::abort();
  for (size_t i = 0; i < file->spans.size(); ++i) {
    const auto& s = file->spans[i];
    if (s.startIndex < 0 || s.finalIndex >= static_cast<int>(size) || s.startIndex > s.finalIndex) std::abort();
    if (body[s.startIndex] != '{' || body[s.finalIndex] != '}') std::abort();
  }
  return 0;
}
