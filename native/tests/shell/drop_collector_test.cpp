#include "shell/common/drop_collector.hpp"

#include <gtest/gtest.h>

namespace inkpress::shell {
namespace {

using Paths = std::vector<std::string>;

char first_drag;
char second_drag;

TEST(DropCollector, ReportsTheDropOnceWhetherTheDataCameBeforeOrAfterIt) {
  DropCollector drops;
  // Data asked for while the drag moves over the window, then the drop.
  EXPECT_EQ(drops.data_received(&first_drag, {"file:///tmp/a%20b.docx", "https://example.com/x"}), std::nullopt);
  EXPECT_EQ(drops.data_received(&first_drag, {"file:///tmp/a%20b.docx", "file:///tmp/c.md"}), std::nullopt);
  EXPECT_EQ(drops.dropped(&first_drag), (Paths{"/tmp/a b.docx", "/tmp/c.md"}));
  EXPECT_EQ(drops.data_received(&first_drag, {"file:///tmp/a%20b.docx"}), std::nullopt) << "reported only once";

  // The drop first, its data afterwards.
  EXPECT_EQ(drops.dropped(&second_drag), std::nullopt);
  EXPECT_EQ(drops.data_received(&second_drag, {"file:///tmp/x.pptx"}), (Paths{"/tmp/x.pptx"}));
}

TEST(DropCollector, DataOfAnEarlierDragIsNotReportedForALaterDrop) {
  DropCollector drops;
  drops.data_received(&first_drag, {"file:///tmp/left-behind.md"});  // that drag left the window
  EXPECT_EQ(drops.dropped(&second_drag), std::nullopt);
  EXPECT_EQ(drops.data_received(&second_drag, {"file:///tmp/dropped.md"}), (Paths{"/tmp/dropped.md"}));
}

}  // namespace
}  // namespace inkpress::shell
