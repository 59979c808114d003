/*
 * Checks the core's command table in two ways: no command name appears twice, and each command
 * listed here has an entry with exactly these argument keys, in this order, and this run mode,
 * either InCall or Background. Entries are looked up by name, so the order of the table is not
 * checked. Commands that the table holds beyond this list are not checked either.
 */
#include "commands/command_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace inkpress {
namespace {

// A linear search by name that returns nullptr when the name is absent. This lets the caller
// ASSERT on the pointer and stop before it dereferences a missing entry.
const Command* find(const std::vector<Command>& table, const std::string& name) {
  const auto found = std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == name; });
  return found == table.end() ? nullptr : &*found;
}

TEST(CommandTable, NamesAreUnique) {
  const auto table = command_table();
  // Compares every pair once, so n commands give n(n-1)/2 comparisons. A duplicate is reported
  // once for each pair that repeats the name.
  for (std::size_t i = 0; i < table.size(); ++i)
    for (std::size_t j = i + 1; j < table.size(); ++j) EXPECT_NE(table[i].name, table[j].name);
}

TEST(CommandTable, EachCommandHasItsKeysAndRunsWhereItShould) {
  using enum RunMode;
  const struct {
    const char* name;
    std::vector<std::string> keys;
    RunMode mode;
  } expected[] = {
      {"read_file", {"path"}, InCall},
      {"read_file_content", {"path"}, InCall},
      {"write_file", {"path", "content"}, InCall},
      {"write_file_content", {"path", "content"}, InCall},
      {"list_directory", {"path"}, InCall},
      {"create_directory", {"path"}, InCall},
      {"rename_file", {"oldPath", "newPath"}, InCall},
      {"delete_file", {"path"}, InCall},
      {"get_file_info", {"path"}, InCall},
      {"copy_file_into_folder", {"sourcePath", "folder", "fileName"}, Background},
      {"write_file_into_folder", {"data", "folder", "fileName"}, Background},
      {"read_file_in_encoding", {"path", "encoding"}, InCall},
      {"write_file_in_encoding", {"path", "content", "encoding", "expected"}, InCall},
      {"list_folder_files", {"directory", "extensions"}, Background},
      {"office_health_check", {}, Background},
      {"office_import_word", {"filePath", "includeImages"}, Background},
      {"office_import_excel", {"filePath", "sheetName"}, Background},
      {"office_import_ppt", {"filePath"}, Background},
      {"office_slide_outline", {"content", "outputPath"}, Background},
      {"office_export_word", {"content", "outputPath", "tableOfContents", "documentPath"}, Background},
      {"office_export_excel", {"content", "outputPath"}, Background},
      {"office_export_ppt", {"content", "outputPath"}, Background},
  };
  // The keys are compared as whole vectors, so a missing, extra or reordered key fails the test.
  // office_health_check must have no keys at all.
  const auto table = command_table();
  for (const auto& e : expected) {
    const Command* command = find(table, e.name);
    ASSERT_NE(command, nullptr) << e.name;
    EXPECT_EQ(command->keys, e.keys) << e.name;
    EXPECT_EQ(command->mode, e.mode) << e.name;
  }
}

}  // namespace
}  // namespace inkpress
