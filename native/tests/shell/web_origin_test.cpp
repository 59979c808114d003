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
}

TEST(WebOrigin, TheWindowShowsOnlyTheStartPage) {
  for (const char* uri : {"app://localhost/", "app://localhost/index.html", "app://localhost/index.html#intro",
                          "app://localhost/?reload=1"})
    EXPECT_TRUE(is_start_page(uri)) << uri;
  // A relative link in a document ("other.md") resolves against the page.
  for (const char* uri : {"app://localhost/other.md", "app://localhost/notes/x.md#part",
                          "app://localhost/assets/index-1a2b.js", "app://elsewhere/index.html",
                          "asset://localhost/%2Ftmp%2Fa.svg", "file:///etc/passwd", "https://example.com/index.html"})
    EXPECT_FALSE(is_start_page(uri)) << uri;
}

TEST(WebOrigin, ThePagePolicyLetsImagesButNothingElseComeFromTheWeb) {
  const std::string policy(kContentSecurityPolicy);
  EXPECT_NE(policy.find("img-src 'self' asset: data: http: https:;"), std::string::npos);
  EXPECT_NE(policy.find("style-src 'self';"), std::string::npos);
  // Scripts read the program's own files (the fonts an export carries), nothing from elsewhere.
  for (const char* closed : {"script-src 'self';", "connect-src 'self';", "frame-src 'none'", "object-src 'none'",
                             "font-src 'self' data:;", "media-src 'none'", "default-src 'none'"})
    EXPECT_NE(policy.find(closed), std::string::npos) << closed;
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
