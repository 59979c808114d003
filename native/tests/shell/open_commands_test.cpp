// Opening an exported file or its folder: the address handed to the system.

#include "shell/common/open_commands.hpp"

#include <gtest/gtest.h>

#include "lib/router.hpp"
#include "support/calls.hpp"
#include "support/temp_folder.hpp"

namespace inkpress::shell {
namespace {

// Records each address handed to open instead of opening it, so the test sees exactly what the
// system would get.
class Opened final : public LinkOpener {
 public:
  void open(const std::string& uri) override { uris.push_back(uri); }
  std::vector<std::string> uris;
};

TEST(OpenCommands, HandTheFileOrItsFolderToTheSystemAsAFileAddress) {
  testing::TempFolder dir;
  // The folder and file names hold non-ASCII letters, a space, # and %, so the address must
  // percent-encode each of them.
  const std::string file = dir.write("导出 #1/report 100%.docx", "x");
  Opened opened;
  NullEventSink events;
  TaskPool pool;
  // A Router over just the open commands, answering through its own pool.
  const Router router(open_commands(opened), events, pool);

  ASSERT_TRUE(testing::call_and_wait(router, "shell:open_path", {{"path", file}}).ok());
  ASSERT_TRUE(testing::call_and_wait(router, "shell:show_in_folder", {{"path", file}}).ok());
  // file_uri of the temporary folder gives the prefix both expected addresses share.
  const std::string folder = file_uri(dir.str());
  // show_in_folder hands over the file's parent folder, not the file; slashes stay, while the
  // name's UTF-8 bytes, the space, # and % are encoded.
  EXPECT_EQ(opened.uris, (std::vector<std::string>{folder + "/%E5%AF%BC%E5%87%BA%20%231/report%20100%25.docx",
                                                   folder + "/%E5%AF%BC%E5%87%BA%20%231"}));

  const std::string gone = dir / "gone.pdf";
  // A path that does not exist fails with an error quoting it, and nothing more is opened, as the
  // unchanged count shows.
  const auto missing = testing::call_and_wait(router, "shell:open_path", {{"path", gone}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "'" + gone + "' does not exist");
  EXPECT_EQ(opened.uris.size(), 2u);
}

}  // namespace
}  // namespace inkpress::shell
