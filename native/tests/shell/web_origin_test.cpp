/*
 * Tests the rules that tie the window to the program's own pages. They cover mapping app URIs to
 * bundled files, recognising the start page, building the content security policy with an optional
 * style nonce, and choosing which links go out to the desktop.
 */
#include "shell/common/web_origin.hpp"

#include <gtest/gtest.h>

#include "lib/base64.hpp"

namespace inkpress::shell {
namespace {

TEST(WebOrigin, OnlyTheProgramsOwnPagesAreShown) {
  // The root maps to index.html; query and fragment are dropped and escapes are decoded. Any other
  // host or scheme gives nullopt.
  EXPECT_EQ(app_file_of("app://localhost/"), "index.html");
  EXPECT_EQ(app_file_of("app://localhost/index.html"), "index.html");
  EXPECT_EQ(app_file_of("app://localhost/assets/index-1a2b.js?v=1#top"), "assets/index-1a2b.js");
  EXPECT_EQ(app_file_of("app://localhost/fonts/KaTeX%20Main.woff2"), "fonts/KaTeX Main.woff2");
  EXPECT_EQ(app_file_of("app://elsewhere/index.html"), std::nullopt);
  EXPECT_EQ(app_file_of("https://localhost/index.html"), std::nullopt);
}

TEST(WebOrigin, TheWindowShowsOnlyTheStartPage) {
  // The start page is the root or index.html, with a query or fragment allowed. Any other file of
  // the same host, even a bundled script, is not the start page.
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
  const std::string policy = content_security_policy("bm9uY2U=");
  // Images may come from http and https as well as asset: and data:; each source in the loop below
  // stays closed or limited to the program itself.
  EXPECT_NE(policy.find("img-src 'self' asset: data: http: https:;"), std::string::npos);
  // Scripts read the program's own files (the fonts an export carries), nothing from elsewhere.
  for (const char* closed : {"script-src 'self';", "connect-src 'self';", "frame-src 'none'", "object-src 'none'",
                             "font-src 'self' data:;", "media-src 'none'", "default-src 'none'", "worker-src 'self';"})
    EXPECT_NE(policy.find(closed), std::string::npos) << closed;
}

TEST(WebOrigin, StyleElementsNeedThePagesNonce) {
  EXPECT_NE(content_security_policy("bm9uY2U=").find("style-src 'self' 'nonce-bm9uY2U=';"), std::string::npos);
  // Without a nonce (files that are not the page), no style element at all.
  EXPECT_NE(content_security_policy("").find("style-src 'self';"), std::string::npos);
  EXPECT_EQ(content_security_policy("").find("nonce"), std::string::npos);

  const std::string first = new_style_nonce();
  // The length is fixed, and a new value is made on every call: a constant nonce would fail the
  // comparison below.
  EXPECT_EQ(first.size(), 24u);
  EXPECT_TRUE(base64_decode(first).has_value());
  EXPECT_NE(new_style_nonce(), first);

  const std::string marker(kStyleNonceMarker);
  // Every occurrence of the marker is replaced, in attributes and text alike; text without the
  // marker comes back unchanged.
  EXPECT_EQ(with_style_nonce("<meta content=\"" + marker + "\"><p>" + marker + "</p>", "abc"),
            "<meta content=\"abc\"><p>abc</p>");
  EXPECT_EQ(with_style_nonce("<p>no marker</p>", "abc"), "<p>no marker</p>");
}

// Only http and https in any case, plus mailto and tel, go to the desktop. File, script, ftp and
// the program's own schemes are refused, and so is a near match such as httpx.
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
