#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace inkpress::testing {

// A fresh folder of the test's own under the system's temporary folder,
// removed with everything in it when the object goes away.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::string operator/(std::string_view relative) const { return (path_ / relative).string(); }

  // Writes `bytes` at `relative`, creating parent folders; returns the full path.
  std::string write(std::string_view relative, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

std::string read_bytes(const std::filesystem::path& path);

}  // namespace inkpress::testing
