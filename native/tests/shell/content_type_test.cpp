/*
 * Checks that content_type_for maps the interface's file kinds by extension in any letter case and
 * falls back to application/octet-stream for unknown or missing extensions, and that
 * image_content_type_for gives a type only for image files.
 */
#include "shell/common/content_type.hpp"

#include <gtest/gtest.h>

namespace inkpress::shell {
namespace {

TEST(ContentType, InterfaceFilesAndImages) {
  const std::pair<const char*, const char*> files[] = {
      {"index.html", "text/html"},      {"assets/index.js", "text/javascript"}, {"assets/index.CSS", "text/css"},
      {"fonts/a.woff2", "font/woff2"},  {"fonts/a.ttf", "font/ttf"},           {"logo.svg", "image/svg+xml"},
      {"data.bin", "application/octet-stream"}, {"LICENSE", "application/octet-stream"},
  };
  for (const auto& [path, type] : files) EXPECT_EQ(content_type_for(path), type) << path;

  EXPECT_EQ(image_content_type_for("/a/b.PNG"), "image/png");
  EXPECT_EQ(image_content_type_for("photo.jpg"), "image/jpeg");
  EXPECT_EQ(image_content_type_for("drawing.svg"), "image/svg+xml");
  // Only the last extension counts, as archive.png.zip shows, and a bare name equal to an
  // extension has no dot and is no image.
  for (const char* path : {"index.html", "notes.md", "script.js", "archive.png.zip", "png", "/etc/passwd"})
    EXPECT_EQ(image_content_type_for(path), std::nullopt) << path;
}

}  // namespace
}  // namespace inkpress::shell
