/*
 * Redirects standard error into a pipe. A detached thread copies every chunk from the pipe both to
 * the log file and to the descriptor that standard error had before. finish_standard_error_log
 * polls that pipe so the program's end can give the reader a short time to drain.
 */
#include "shell/gtk/standard_error_log.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>

#include "platform/os_error.hpp"
#include "platform/private_files.hpp"

namespace inkpress::shell::gtk {
namespace {

constexpr std::uintmax_t kLargestLog = 1 << 20;

int copied_pipe = -1;  // the read end, while copying

void write_all(int fd, const char* bytes, ssize_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, static_cast<std::size_t>(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the log or the old stream is gone: go on with the other
    bytes += written;
    size -= written;
  }
}

}  // namespace

Status copy_standard_error_to(const std::filesystem::path& log) {
  if (auto folder = platform::ensure_private_folder(log.parent_path()); !folder) return folder;
  std::error_code unknown;
  // On error file_size returns the largest uintmax_t, which exceeds 1 MiB; the !unknown test keeps
  // a missing log from being renamed. A failed rename is ignored.
  if (std::filesystem::file_size(log, unknown) > kLargestLog && !unknown)
    std::filesystem::rename(log, log.string() + ".1", unknown);
  const int file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (file < 0) return fail("cannot open the log " + log.string() + ": " + platform::last_os_error_text());
  int ends[2];
  // Copies the old standard error to a close-on-exec descriptor of 3 or higher, so the reader can
  // still reach it after dup2 replaces descriptor 2.
  const int before = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (before < 0 || ::pipe2(ends, O_CLOEXEC) != 0) {
    const std::string reason = platform::last_os_error_text();
    ::close(file);
    if (before >= 0) ::close(before);
    return fail("cannot copy standard error to the log: " + reason);
  }
  // The write end becomes standard error, inherited by child processes.
  ::dup2(ends[1], STDERR_FILENO);
  ::close(ends[1]);
  copied_pipe = ends[0];
  std::thread([from = ends[0], file, before] {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(from, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      // End of file or a read error ends the copying thread.
      if (got <= 0) return;
      write_all(file, buffer, got);
      write_all(before, buffer, got);
    }
  }).detach();
  return success();
}

void finish_standard_error_log() {
  if (copied_pipe < 0) return;
  for (int waited = 0; waited < 20; ++waited) {
    int unread = 0;
    // Up to 20 polls 5 ms apart, about 100 ms at most; the wait stops early once the pipe is empty
    // or cannot be queried.
    if (::ioctl(copied_pipe, FIONREAD, &unread) != 0 || unread == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace inkpress::shell::gtk
