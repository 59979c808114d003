/*
 * Finds the running program's folder on Linux through the /proc/self/exe link, and from it the
 * resource folder.
 */
#include <system_error>

#include "platform/program_location.hpp"

namespace inkpress::platform {

std::optional<std::filesystem::path> program_folder() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || executable.empty()) return std::nullopt;
  return executable.parent_path();
}

std::optional<std::filesystem::path> resource_folder() {
  const auto folder = program_folder();
  if (!folder) return std::nullopt;
  // "/usr/bin/inkpress" gives "/usr/bin", then "/usr/lib/inkpress".
  return folder->parent_path() / "lib" / "inkpress";
}

}  // namespace inkpress::platform
