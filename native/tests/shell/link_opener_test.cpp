/*
 * Checks that RecordedLinks appends each address it is asked to open to a log file, unchanged and
 * followed by a newline, in call order.
 */
#include "shell/common/link_opener.hpp"

#include <gtest/gtest.h>

#include "support/temp_folder.hpp"

namespace inkpress::shell {
namespace {

TEST(RecordedLinks, EachOpenedAddressIsOneLineOfTheLog) {
  testing::TempFolder folder;
  RecordedLinks links(folder / "opened.txt");
  links.open("https://example.org/a?b=c#d");
  links.open("mailto:me@example.org");
  EXPECT_EQ(testing::read_bytes(folder / "opened.txt"), "https://example.org/a?b=c#d\nmailto:me@example.org\n");
}

}  // namespace
}  // namespace inkpress::shell
