/*
 * Runs a table of addresses through UrlOpener::Open with a fake handler in the system's place. For
 * each it compares the result with the table and checks whether the handler was called, and for
 * refused ones that the refusal was logged.
 */
#include "platform/services/url_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"

namespace {

struct Case {
  const char* url;
  bool opened;
};

TEST(UrlOpener, OpensOnlyWebAndStoreAddresses) {
  const Case cases[] = {
      {"https://play.google.com/store/apps/details?id=com.ramblast.game", true},
      {"http://example.org/more", true},
      {"HTTPS://Example.org", true},
      {"market://details?id=com.ramblast.game", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"https:", false},
      {"https:///no-host", false},
      {"https://example.org/a b", false},         // a space would split the address for the handler
      {"https://example.org/\n--flag", false},   // control characters
      {"", false},
      {"market:", false},
      {"ftp://example.org", false},
  };
  std::vector<std::string> opened;
  rb::UrlOpener::ScopedHandler fake([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  for (const Case& c : cases) {
    // Emptied for each address, so the size below counts this call's openings only.
    opened.clear();
    // A fresh capture per address keeps an earlier refusal from satisfying the check for a later
    // one.
    rb::log::Capture log;
    EXPECT_EQ(rb::UrlOpener::Open(c.url), c.opened) << c.url;
    EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << c.url;
    if (!c.opened) {
      EXPECT_TRUE(log.Contains("Refused to open")) << c.url;
    }
  }
}

TEST(UrlOpener, ReportsWhenTheSystemCannotOpen) {
  // The address is acceptable, so the false must come from the handler's own result.
  rb::UrlOpener::ScopedHandler failing([](const std::string&) { return false; });
  EXPECT_FALSE(rb::UrlOpener::Open("https://example.org"));
}

}  // namespace
