#include "platform/file_io.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <random>
#include <vector>

#include "platform/file_descriptor.hpp"
#include "platform/file_state.hpp"
#include "platform/os_error.hpp"
#include "platform/regular_file.hpp"
#include "platform/replacement_steps.hpp"

namespace inkpress::platform {
namespace fs = std::filesystem;
namespace {

// The longest file name the folder takes, in bytes.
std::size_t longest_name(const fs::path& folder) {
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

// Ten characters that another writer is unlikely to pick, straight from
// the kernel: one call, where seeding a generator costs a short-lived
// process (officecli saves once per run) far more than that. Only when the
// kernel cannot answer yet (early at start-up) is a generator seeded.
std::array<unsigned char, 10> random_characters() {
  std::array<unsigned char, 10> bytes{};
  if (::getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) == static_cast<ssize_t>(bytes.size())) return bytes;
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (auto& byte : bytes) byte = static_cast<unsigned char>(random());
  return bytes;
}

// ".<name>.<10 random characters>.tmp<ending>". A name near the folder's
// limit is cut (at a character boundary) so that the temporary name fits too:
// the target's own name is never shortened.
std::string temporary_name(const fs::path& target, std::size_t longest, std::string_view ending) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix = ".";
  for (const unsigned char byte : random_characters()) suffix += kDigits[byte % 36];
  suffix += ".tmp";
  suffix += ending;

  std::string name = target.filename().string();
  const std::size_t room = longest > suffix.size() + 1 ? longest - suffix.size() - 1 : 0;
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return "." + name + suffix;
}

// Gives the new file the extended attributes of the one it replaces (an
// access control list is one of them). What the file system or our
// privileges refuse is left out: the content matters more.
void copy_extended_attributes(const fs::path& from, int to) {
  ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(static_cast<std::size_t>(size));
  size = ::listxattr(from.c_str(), names.data(), names.size());
  if (size <= 0) return;
  std::vector<char> value;
  for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
    ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<std::size_t>(length));
    length = ::getxattr(from.c_str(), name, value.data(), value.size());
    if (length < 0) continue;
    [[maybe_unused]] int kept = ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(length), 0);
  }
}

// Writes the pieces in order through as few calls as the system takes (one
// for up to IOV_MAX pieces, where a call per piece would cost a short-lived
// writer like officecli a system call for every run of its archive), going
// on where a short write stopped. False with errno set on failure.
bool write_all_pieces(int fd, std::span<const std::string_view> pieces) {
  std::vector<iovec> left;
  left.reserve(pieces.size());
  for (const std::string_view bytes : pieces)
    if (!bytes.empty()) left.push_back({const_cast<char*>(bytes.data()), bytes.size()});
  std::size_t first = 0;
  while (first < left.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(left.size() - first, IOV_MAX));
    ssize_t written = ::writev(fd, left.data() + first, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (; first < left.size() && static_cast<std::size_t>(written) >= left[first].iov_len; ++first)
      written -= static_cast<ssize_t>(left[first].iov_len);
    if (written > 0) {
      left[first].iov_base = static_cast<char*>(left[first].iov_base) + written;
      left[first].iov_len -= static_cast<std::size_t>(written);
    }
  }
  return true;
}

// Atomic writes in progress, so that the program can let them finish before
// it ends (an interrupted one would leave its temporary file behind).
class WritesInFlight {
 public:
  void begin() {
    std::unique_lock lock(mutex_);
    // Once the program is ending, a write that has not started never does.
    changed_.wait(lock, [this] { return !closing_; });
    ++running_;
  }
  void end() {
    std::lock_guard lock(mutex_);
    --running_;
    changed_.notify_all();
  }
  void finish_all() {
    std::unique_lock lock(mutex_);
    closing_ = true;
    changed_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int running_ = 0;
  bool closing_ = false;
};

WritesInFlight& writes_in_flight() {
  static WritesInFlight writes;
  return writes;
}

Status write_through_temporary(const fs::path& path, std::span<const std::string_view> pieces) {
  auto slot = open_replacement_beside(path, "");
  if (!slot) return slot.failure();
  if (!write_all_pieces(slot->fd.get(), pieces)) {
    const int code = errno;
    ::unlink(slot->temporary.c_str());
    return fail(os_error_text(code));
  }
  return put_replacement_in_place(*slot);
}

}  // namespace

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

Result<ReplacementSlot> open_replacement_beside(const fs::path& path, std::string_view ending) {
  ReplacementSlot slot{final_target(path), {}, FileDescriptor(-1), false, {}};
  const fs::path folder = slot.target.has_parent_path() ? slot.target.parent_path() : fs::path(".");

  slot.replaces_file = ::stat(slot.target.c_str(), &slot.existing) == 0;
  if (slot.replaces_file && S_ISDIR(slot.existing.st_mode)) return fail(os_error_text(EISDIR));
  // Renaming over a file needs only the folder's permission; a file the user
  // may not write must keep its content all the same.
  if (slot.replaces_file && ::faccessat(AT_FDCWD, slot.target.c_str(), W_OK, AT_EACCESS) != 0)
    return fail(last_os_error_text());

  const std::size_t longest = longest_name(folder);
  int raw_fd = -1;
  for (int attempt = 0; attempt < 100 && raw_fd < 0; ++attempt) {
    slot.temporary = folder / temporary_name(slot.target, longest, ending);
    // 0666 lets the umask decide a new file's permissions, as for any new file.
    raw_fd = ::open(slot.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw_fd < 0 && errno != EEXIST) return fail(last_os_error_text());
  }
  if (raw_fd < 0) return fail(os_error_text(EEXIST));
  slot.fd = FileDescriptor(raw_fd);
  return slot;
}

Status put_replacement_in_place(ReplacementSlot& slot) {
  auto abandon = [&](int code) {
    ::unlink(slot.temporary.c_str());
    return fail(os_error_text(code));
  };
  if (slot.replaces_file) {
    // Keeping the owner needs privileges we may not have; a refusal leaves the
    // file ours, which is better than not saving it. (A change of owner
    // clears set-id bits, so the mode comes after it.)
    [[maybe_unused]] int owner_kept = ::fchown(slot.fd.get(), slot.existing.st_uid, slot.existing.st_gid);
    if (::fchmod(slot.fd.get(), slot.existing.st_mode & 07777) != 0) return abandon(errno);
    copy_extended_attributes(slot.target, slot.fd.get());
  }
  if (::fsync(slot.fd.get()) != 0) return abandon(errno);
  if (slot.fd.close() != 0) return abandon(errno);
  if (slot.before_rename) {
    if (auto ready = slot.before_rename(); !ready) {
      ::unlink(slot.temporary.c_str());
      return ready.failure();
    }
  }
  if (::rename(slot.temporary.c_str(), slot.target.c_str()) != 0) return abandon(errno);

  // Make the rename itself durable; a failure here cannot undo the write.
  const fs::path folder = slot.target.has_parent_path() ? slot.target.parent_path() : fs::path(".");
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
  return success();
}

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

std::string resolved_path(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) absolute = path;
  fs::path resolved = fs::weakly_canonical(absolute, error);
  return (error ? absolute.lexically_normal() : resolved).string();
}

Result<std::string> read_rest(const OpenedFile& file) {
  std::string content;
  if (file.info.st_size > 0) content.reserve(static_cast<std::size_t>(file.info.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(file.fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error_text());
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

Result<std::string> read_whole_file(const fs::path& path) {
  auto file = open_regular_file(path.c_str());
  if (!file) return file.failure();
  return read_rest(*file);
}

Status write_file_atomically(const fs::path& path, std::span<const std::string_view> pieces) {
  writes_in_flight().begin();
  struct End {
    ~End() { writes_in_flight().end(); }
  } end;
  return write_through_temporary(path, pieces);
}

Status write_file_atomically(const fs::path& path, std::string_view bytes) {
  return write_file_atomically(path, std::span<const std::string_view>(&bytes, 1));
}

Result<FileState> write_file_checked(const fs::path& path, std::string_view bytes,
                                     const std::optional<ExpectedFile>& expected) {
  writes_in_flight().begin();
  struct End {
    ~End() { writes_in_flight().end(); }
  } end;
  auto slot = open_replacement_beside(path, "");
  if (!slot) return slot.failure();
  const bool whole = write_all(slot->fd.get(), bytes);
  struct stat written {};
  if (!whole || ::fstat(slot->fd.get(), &written) != 0) {
    const int code = errno;
    ::unlink(slot->temporary.c_str());
    return fail(os_error_text(code));
  }
  if (expected) slot->before_rename = [&target = slot->target, &expected] { return still_as_expected(target, *expected); };
  auto done = put_replacement_in_place(*slot);
  if (!done) return done.failure();
  // A rename keeps the file's modification time: this is the state the target has now.
  return state_of(written, std::span<const std::string_view>(&bytes, 1));
}

void finish_writes_before_exit() { writes_in_flight().finish_all(); }

}  // namespace inkpress::platform
