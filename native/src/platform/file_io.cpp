#include "platform/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/file_descriptor.hpp"
#include "platform/os_error.hpp"
#include "platform/regular_file.hpp"

namespace inkpress::platform {
namespace fs = std::filesystem;
namespace {

// The file a write lands in: links are followed to their final target, even
// one that does not exist yet (writing through a dangling link creates it).
fs::path final_target(const fs::path& path) {
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(current, error))) return current;
    fs::path next = fs::read_symlink(current, error);
    if (error) return current;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return current;
}

std::string temporary_name(const fs::path& target) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 10; ++i) suffix += kDigits[random() % 36];
  return "." + target.filename().string() + "." + suffix + ".tmp";
}

}  // namespace

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool exists(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool is_directory(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Result<std::string> read_whole_file(const fs::path& path) {
  auto file = open_regular_file(path.c_str());
  if (!file) return file.failure();
  std::string content;
  if (file->info.st_size > 0) content.reserve(static_cast<std::size_t>(file->info.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(file->fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error_text());
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

Status write_file_atomically(const fs::path& path, std::string_view bytes) {
  const fs::path target = final_target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return fail(os_error_text(EISDIR));

  fs::path temporary;
  int raw_fd = -1;
  for (int attempt = 0; attempt < 100 && raw_fd < 0; ++attempt) {
    temporary = folder / temporary_name(target);
    // 0666 lets the umask decide a new file's permissions, as for any new file.
    raw_fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw_fd < 0 && errno != EEXIST) return fail(last_os_error_text());
  }
  if (raw_fd < 0) return fail(os_error_text(EEXIST));
  FileDescriptor fd(raw_fd);

  auto abandon = [&](int code) {
    ::unlink(temporary.c_str());
    return fail(os_error_text(code));
  };
  if (exists) {
    if (::fchmod(fd.get(), existing.st_mode & 07777) != 0) return abandon(errno);
    // Keeping the owner needs privileges we may not have; a refusal leaves the
    // file ours, which is better than not saving it.
    [[maybe_unused]] int owner_kept = ::fchown(fd.get(), existing.st_uid, existing.st_gid);
  }
  if (!write_all(fd.get(), bytes)) return abandon(errno);
  if (::fsync(fd.get()) != 0) return abandon(errno);
  if (fd.close() != 0) return abandon(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon(errno);

  // Make the rename itself durable; a failure here cannot undo the write.
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
  return success();
}

}  // namespace inkpress::platform
