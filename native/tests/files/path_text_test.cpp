/*
 * Checks the path text helpers and the time formatter with tables of exact outputs. file_name and
 * extension look only at the last component, and join_path puts a name after a folder without
 * normalizing it. format_rfc3339_utc writes seconds and nanoseconds as a UTC time with an explicit
 * offset.
 */
#include "commands/files/path_text.hpp"

#include <gtest/gtest.h>

#include "commands/files/rfc3339.hpp"

namespace inkpress::files {
namespace {

TEST(PathText, NameAndExtensionOfTheLastComponent) {
  struct Case {
    const char* path;
    const char* name;
    const char* extension;
  };
  // A trailing slash is ignored, and "notes/." names notes, but ".." and the root give no name.
  // The extension is the text after the last dot, unless that dot starts or ends the name.
  const Case cases[] = {
      {"notes/Report.MD", "Report.MD", "MD"},
      {"a.tar.gz", "a.tar.gz", "gz"},
      {".gitignore", ".gitignore", ""},
      {"dir/.hidden.md", ".hidden.md", "md"},
      {"ends.", "ends.", ""},
      {"README", "README", ""},
      {"notes/sub/", "sub", ""},
      {"notes/.", "notes", ""},
      {"notes/..", "", ""},
      {"..", "", ""},
      {".", "", ""},
      {"/", "", ""},
      {"", "", ""},
      {"/tmp//x.md", "x.md", "md"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(file_name(c.path), c.name) << c.path;
    EXPECT_EQ(extension(c.path), c.extension) << c.path;
  }
}

TEST(PathText, JoinKeepsTheFolderAsGiven) {
  EXPECT_EQ(join_path(".", "a.md"), "./a.md");
  EXPECT_EQ(join_path("notes/", "a.md"), "notes/a.md");
  EXPECT_EQ(join_path("/", "etc"), "/etc");
  EXPECT_EQ(join_path("", "a.md"), "a.md");
}

TEST(Rfc3339, FractionUsesTheFewestDigitsOfThreeSixOrNine) {
  struct Case {
    std::int64_t seconds;
    std::uint32_t nanos;
    const char* text;
  };
  // Trailing zero groups set the width: 345000000 shows as .345, 345678000 as .345678, and 1 needs
  // all nine digits. -1 with half a second falls at 23:59:59.500 on the last day of 1969.
  const Case cases[] = {
      {1714552212, 0, "2024-05-01T08:30:12+00:00"},
      {1714552212, 345000000, "2024-05-01T08:30:12.345+00:00"},
      {1714552212, 345678000, "2024-05-01T08:30:12.345678+00:00"},
      {1714552212, 345678900, "2024-05-01T08:30:12.345678900+00:00"},
      {1714552212, 1, "2024-05-01T08:30:12.000000001+00:00"},
      {0, 0, "1970-01-01T00:00:00+00:00"},
      {-1, 500000000, "1969-12-31T23:59:59.500+00:00"},
      {951782400, 0, "2000-02-29T00:00:00+00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_rfc3339_utc(c.seconds, c.nanos), c.text);
}

}  // namespace
}  // namespace inkpress::files
