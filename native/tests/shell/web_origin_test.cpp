#include "shell/common/web_origin.hpp"

#include <gtest/gtest.h>

namespace inkpress::shell {
namespace {

TEST(WebOrigin, OnlyTheProgramsOwnPagesAreShown) {
  EXPECT_EQ(app_file_of("app://localhost/"), "index.html");
  EXPECT_EQ(app_file_of("app://localhost/index.html"), "index.html");
  EXPECT_EQ(app_file_of("app://localhost/assets/index-1a2b.js?v=1#top"), "assets/index-1a2b.js");
  EXPECT_EQ(app_file_of("app://localhost/fonts/KaTeX%20Main.woff2"), "fonts/KaTeX Main.woff2");
  EXPECT_EQ(app_file_of("app://elsewhere/index.html"), std::nullopt);
  EXPECT_EQ(app_file_of("https://localhost/index.html"), std::nullopt);
  EXPECT_FALSE(is_own_page("asset://localhost/%2Ftmp%2Fa.svg"));
  EXPECT_FALSE(is_own_page("file:///etc/passwd"));
}

TEST(WebOrigin, OnlyWebMailAndPhoneLinksGoToTheDesktop) {
  for (const char* uri : {"http://example.com", "https://example.com/a?b", "HTTPS://EXAMPLE.COM", "mailto:a@b.c",
                          "tel:+4912345"})
    EXPECT_TRUE(is_external_link(uri)) << uri;
  for (const char* uri : {"file:///etc/passwd", "javascript:alert(1)", "app://localhost/index.html",
                          "asset://localhost/x.png", "smb://server/share", "ftp://example.com", "httpx://a"})
    EXPECT_FALSE(is_external_link(uri)) << uri;
}

}  // namespace
}  // namespace inkpress::shell
