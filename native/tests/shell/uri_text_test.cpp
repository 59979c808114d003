/*
 * Tests percent_decode and file_uri_to_path, which turn escaped text and dropped file URIs into
 * plain strings and local paths, or into nullopt when the input is refused.
 */
#include "shell/common/uri_text.hpp"

#include <gtest/gtest.h>

namespace inkpress::shell {
namespace {

TEST(UriText, PercentDecoding) {
  // A % not followed by two hex digits makes the whole decode fail. Hex digits may be in either
  // case, and escapes decode to raw bytes.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"%2Fhome%2Fa%20b.png", "/home/a b.png"},
      {"plain", "plain"},
      {"%E5%9B%BE.png", "\xE5\x9B\xBE.png"},
      {"%2f%2F", "//"},
      {"100%", std::nullopt},
      {"%4", std::nullopt},
      {"%zz", std::nullopt},
      {"", ""},
  };
  for (const auto& [text, decoded] : cases) EXPECT_EQ(percent_decode(text), decoded) << text;
}

TEST(UriText, DroppedFileUrisBecomeLocalPaths) {
  // Only the file scheme, in any case, with an empty or localhost host, gives a path. A URI whose
  // path decodes to a \0 is refused as well.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"file:///home/ann/a%20b.md", "/home/ann/a b.md"},
      {"FILE:///tmp/x.docx", "/tmp/x.docx"},
      {"file://localhost/tmp/x.md", "/tmp/x.md"},
      {"file://server/share/x.md", std::nullopt},
      {"https://example.com/x.md", std::nullopt},
      {"file:relative.md", std::nullopt},
      {"file:///tmp/keep%00/x.md", std::nullopt},
      {"file://", std::nullopt},
  };
  for (const auto& [uri, path] : cases) EXPECT_EQ(file_uri_to_path(uri), path) << uri;
}

}  // namespace
}  // namespace inkpress::shell
