/*
 * Builds the recovery folder's path from XDG_DATA_HOME and HOME, then creates it one component at
 * a time and confirms with stat that the result is a directory.
 */
#include "shell/common/recovery_folder.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "commands/files/path_text.hpp"
#include "platform/os_error.hpp"

namespace inkpress::shell {

std::string recovery_folder_path(const char* data_home, const char* home) {
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  const bool usable = data_home && data_home[0] == '/';
  // With both variables null the result is "/.local/share/inkpress/recovery"; "/d" as data_home
  // gives "/d/inkpress/recovery".
  const std::string data = usable ? std::string(data_home) : std::string(home ? home : "") + "/.local/share";
  return data + "/inkpress/recovery";
}

Result<std::string> prepare_recovery_folder(const std::string& path) {
  // Each component is made in turn so that the error names the one that failed.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return fail("Failed to create the recovery folder " + files::quoted_path(part) + ": " +
                  platform::last_os_error_text());
    if (end == std::string::npos) break;
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    return fail("Failed to open the recovery folder " + files::quoted_path(path) + ": " + platform::last_os_error_text());
  // mkdir also reports EEXIST for a plain file, so only this check refuses one.
  if (!S_ISDIR(info.st_mode))
    return fail("Failed to open the recovery folder " + files::quoted_path(path) + ": " + platform::os_error_text(ENOTDIR));
  return path;
}

Result<std::string> prepare_recovery_folder() {
  return prepare_recovery_folder(recovery_folder_path(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
}

}  // namespace inkpress::shell
