// The promotion records and the ad creatives on any text.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ads/promotion_records.h"
#include "platform/ads/creative.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  // Enforces the shared contract that a refusal leaves a reason. Clearing it afterwards matters:
  // an old reason would otherwise hide a decoder that refuses silently.
  auto check = [&](bool ok) {
    if (!ok && why.empty()) std::abort();
    why.clear();
  };
  check(ramblast::DecodeCredentials(text, &why).has_value());
  check(ramblast::DecodeNamesAndDescription(text, &why).has_value());
  check(ramblast::DecodeChartBoostCredentials(text, &why).has_value());
  for (auto format : {rb::ads::AdFormat::Banner, rb::ads::AdFormat::Interstitial, rb::ads::AdFormat::Rewarded,
                      rb::ads::AdFormat::Native}) {
    auto creative = rb::ads::ParseCreative(text, format, &why);
    if (creative) {
      // Every picture path stays inside the inventory: relative, with no ".." step.
      auto inside = [](const std::string& p) {
        if (p.empty() || p[0] == '/') return false;
        // Compares whole steps, so "a..b" passes and "a/.." fails: the steps are "a" at 0 and ".."
        // at 2. The min turns a missing slash into the end of the text, and the next start then
        // lies past it and ends the loop.
        for (size_t start = 0; start <= p.size();) {
          const size_t end = std::min(p.find('/', start), p.size());
          if (p.compare(start, end - start, "..") == 0) return false;
          start = end + 1;
        }
        return true;
      };
      // An empty frame path aborts, while an empty image path is accepted as no image.
      for (const auto& p : creative->videoFrames)
        if (!inside(p)) std::abort();
      if (!creative->image.empty() && !inside(creative->image)) std::abort();
    }
    check(creative.has_value());
  }
  return 0;
}
