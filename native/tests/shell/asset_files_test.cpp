#include "shell/common/asset_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>

#include "support/temp_folder.hpp"

namespace inkpress::shell {
namespace {

using testing::TempFolder;

std::string asset_url(const std::string& path) {
  // What the interface's convertFileSrc does: the path as one encoded component.
  std::string url = "asset://localhost/";
  // Every byte outside the letters, digits and -_.!~*'() is written as %XX in uppercase hex, so
  // "/" becomes %2F and a space %20; the multibyte UTF-8 characters in the file name are escaped
  // byte by byte.
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
      url += static_cast<char>(c);
    } else {
      // Room for '%', two hex digits and the terminating NUL.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

TEST(AssetFiles, ServesLocalImagesWithTheirTypes) {
  TempFolder folder;
  // An uppercase extension and a non-ASCII name with a space still give image/png.
  const std::string png = folder.write("图片 1.PNG", "\x89PNG bytes");
  const std::string svg = folder.write("drawing.svg", "<svg/>");

  auto image = load_asset(asset_url(png));
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->bytes, "\x89PNG bytes");
  EXPECT_EQ(image->content_type, "image/png");

  // The text after '?' and '#' is not part of the path, so the file is found and the type still
  // comes from .svg.
  auto drawing = load_asset(asset_url(svg) + "?v=2#frag");
  ASSERT_TRUE(drawing.ok()) << drawing.error();
  EXPECT_EQ(drawing->content_type, "image/svg+xml");
}

TEST(AssetFiles, RefusesEverythingThatIsNotALocalImageFile) {
  TempFolder folder;
  const std::string text = folder.write("secret.txt", "password");
  // Refused on its .html extension, even though the file exists and is readable.
  const std::string page = folder.write("page.html", "<script></script>");
  std::filesystem::create_directory(folder.path() / "folder.png");
  const std::string pipe = folder / "pipe.png";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string missing = folder / "missing.png";

  // Each pair holds an address and the exact error load_asset must return for it.
  const std::pair<std::string, std::string> cases[] = {
      {asset_url(text), "'" + text + "' is not an image"},
      {asset_url(page), "'" + page + "' is not an image"},
      {asset_url(folder / "folder.png"), "'" + (folder / "folder.png") + "' is not a file"},
      {asset_url(pipe), "'" + pipe + "' is not a file"},
      {asset_url(missing), "Failed to read file '" + missing + "': No such file or directory (os error 2)"},
      {"asset://elsewhere/%2Ftmp%2Fa.png", "Not an asset address: asset://elsewhere/%2Ftmp%2Fa.png"},
      {"asset://localhost/%zz.png", "Not an asset address: asset://localhost/%zz.png"},
      {"asset://localhost/", "Not an asset address: asset://localhost/"},
      // The system would stop reading the path at the NUL and serve the text file.
      {asset_url(text) + "%00.png", "Not an asset address: " + asset_url(text) + "%00.png"},
  };
  // Each address must fail with its exact message, and a failure is reported against the address
  // that caused it.
  for (const auto& [url, error] : cases) {
    auto refused = load_asset(url);
    ASSERT_FALSE(refused.ok()) << url;
    EXPECT_EQ(refused.error(), error);
  }
}

}  // namespace
}  // namespace inkpress::shell
