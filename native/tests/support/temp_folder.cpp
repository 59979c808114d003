/*
 * Implements the test's temporary folder: mkdtemp makes a uniquely named folder, write fills it,
 * and the destructor removes it. read_bytes reads a file back whole.
 */
#include "support/temp_folder.hpp"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace inkpress::testing {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "inkpress-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so the pattern must be a mutable string.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload keeps the destructor from throwing when the removal fails.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempFolder::write(std::string_view relative, std::string_view bytes) const {
  const fs::path target = path_ / relative;
  fs::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write fixture " + target.string());
  return target.string();
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // A file that cannot be opened gives an empty string, not an error.
  content << in.rdbuf();
  return content.str();
}

}  // namespace inkpress::testing
