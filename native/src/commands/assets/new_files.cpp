#include "commands/assets/new_files.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "commands/files/path_text.hpp"
#include "lib/base64.hpp"
#include "platform/file_descriptor.hpp"
#include "platform/file_io.hpp"
#include "platform/os_error.hpp"

namespace inkpress::assets {
namespace fs = std::filesystem;
using files::quoted_path;

namespace {

// Far more than any folder of pictures holds under one name.
constexpr int kMostNumbers = 10000;

bool is_one_component(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// "photo.png" for the first, then "photo-2.png", "photo-3.png", ...
std::string numbered(const std::string& name, int number) {
  if (number == 1) return name;
  const std::string ending = files::extension(name);
  const std::string stem = ending.empty() ? name : name.substr(0, name.size() - ending.size() - 1);
  return stem + "-" + std::to_string(number) + (ending.empty() ? "" : "." + ending);
}

// An empty file of a name no one uses, beside the names it is meant to take.
Result<std::pair<fs::path, platform::FileDescriptor>> new_temporary_file(const fs::path& folder, const std::string& name) {
  std::random_device device;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path path = folder / ("." + name + "." + std::to_string(device() % 1000000000u) + ".tmp");
    // 0666 lets the umask decide the permissions, as for any new file.
    platform::FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() >= 0) return std::pair{path, std::move(fd)};
    if (errno != EEXIST) return fail(platform::last_os_error_text());
  }
  return fail(platform::os_error_text(EEXIST));
}

// Gives the file `from` the name `to` only when no entry has it; 0, or the error number (EEXIST when taken).
int rename_without_replacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without that kind of rename: a second name is made only where none is.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

Result<std::string> write_new_file(const std::string& folder, const std::string& file_name, std::string_view bytes) {
  if (!is_one_component(file_name)) return fail("Invalid file name " + quoted_path(file_name));
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return fail("Failed to create directory " + quoted_path(folder) + ": " + platform::os_error_text(error));

  const std::string failed = "Failed to write " + quoted_path(file_name) + " into " + quoted_path(folder) + ": ";
  auto temporary = new_temporary_file(folder, file_name);
  if (!temporary) return fail(failed + temporary.error());
  auto& [path, fd] = *temporary;
  auto abandon = [&, &path = path](int code) {
    ::unlink(path.c_str());
    return fail(failed + platform::os_error_text(code));
  };
  if (!platform::write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0) return abandon(errno);
  if (fd.close() != 0) return abandon(errno);

  for (int number = 1; number <= kMostNumbers; ++number) {
    const std::string name = numbered(file_name, number);
    const int code = rename_without_replacing(path, fs::path(folder) / name);
    if (code == EEXIST) continue;
    if (code != 0) return abandon(code);
    // The new name itself lasts through a crash.
    platform::FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) ::fsync(directory.get());
    return name;
  }
  return abandon(EEXIST);
}

Result<std::string> copy_file_into_folder(const std::string& source_path, const std::string& folder,
                                          const std::string& file_name) {
  auto bytes = platform::read_whole_file(source_path);
  if (!bytes) return fail("Failed to read file " + quoted_path(source_path) + ": " + bytes.error());
  return write_new_file(folder, file_name, *bytes);
}

Result<std::string> write_file_into_folder(const std::string& data, const std::string& folder,
                                           const std::string& file_name) {
  auto bytes = base64_decode(data);
  if (!bytes) return fail("Failed to write " + quoted_path(file_name) + ": the data is not Base64 text");
  return write_new_file(folder, file_name, *bytes);
}

}  // namespace inkpress::assets
