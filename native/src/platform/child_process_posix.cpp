#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/child_process.hpp"
#include "platform/file_descriptor.hpp"
#include "platform/os_error.hpp"

extern char** environ;

namespace inkpress::platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
  FileDescriptor read;
  FileDescriptor write;
};

// Close-on-exec on both ends, so children started meanwhile by other threads
// never inherit them; the spawned child gets its end through dup2, which
// clears the flag on the copy. On failure both ends are -1 and errno says why.
Pipe open_pipe() {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) ends[0] = ends[1] = -1;
  return Pipe{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Returns 0 or an error number.
  int prepare(int output, int error) {
    if (int code = ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0)) return code;
    if (int code = ::posix_spawn_file_actions_adddup2(&actions_, output, 1)) return code;
    if (int code = ::posix_spawn_file_actions_adddup2(&actions_, error, 2)) return code;
    // Whatever else this process has open (the window's sockets, files being
    // saved) is none of the child's business.
    if (int code = ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3)) return code;

    // A process group of its own lets a run that outlives its time limit be
    // ended together with everything it started. Signal handling starts
    // fresh: no blocked signals, and a broken pipe ends the child as usual.
    sigset_t none, pipe_signal;
    sigemptyset(&none);
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    if (int code = ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                                POSIX_SPAWN_SETSIGDEF))
      return code;
    if (int code = ::posix_spawnattr_setpgroup(&attributes_, 0)) return code;
    if (int code = ::posix_spawnattr_setsigmask(&attributes_, &none)) return code;
    return ::posix_spawnattr_setsigdefault(&attributes_, &pipe_signal);
  }

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Appends what can be read now; false once the stream has ended.
bool read_available(int fd, std::string& into) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && errno == EAGAIN;
  }
}

int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Reads both streams until the child exits (or, where the system cannot
// watch a process through a descriptor, until both streams end). A child that
// exited may have left processes behind that keep the streams open: what it
// wrote itself is already in the pipes, so that is read and the rest ignored.
// Returns false when the deadline passed first.
bool collect_output(pid_t pid, Pipe& output, Pipe& error, std::optional<Clock::time_point> deadline,
                    FinishedChild& finished) {
  FileDescriptor exited(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  std::array<pollfd, 3> watched{{
      {output.read.get(), POLLIN, 0},
      {error.read.get(), POLLIN, 0},
      {exited.get(), POLLIN, 0},  // a negative descriptor is skipped by poll
  }};
  std::array<std::string*, 2> texts{&finished.standard_output, &finished.standard_error};

  for (;;) {
    if (watched[0].fd < 0 && watched[1].fd < 0 && watched[2].fd < 0) return true;
    const int timeout = deadline ? milliseconds_until(*deadline) : -1;
    const int ready = ::poll(watched.data(), watched.size(), timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return false;
    if (ready < 0) return true;  // nothing more can be watched; the exit status still comes
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (watched[i].revents != 0 && !read_available(watched[i].fd, *texts[i])) watched[i].fd = -1;
    }
    if (watched[2].revents != 0) {
      for (std::size_t i = 0; i < texts.size(); ++i)
        if (watched[i].fd >= 0) read_available(watched[i].fd, *texts[i]);
      return true;
    }
  }
}

std::optional<std::int32_t> wait_for_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return std::nullopt;
}

}  // namespace

Result<FinishedChild> run_child(const ChildCommand& command) {
  Pipe output = open_pipe();
  if (output.read.get() < 0) return fail(last_os_error_text());
  Pipe error = open_pipe();
  if (error.read.get() < 0) return fail(last_os_error_text());
  // Only our ends are non-blocking: the child's writes must wait while a pipe is full.
  for (const Pipe* pipe : {&output, &error})
    if (::fcntl(pipe->read.get(), F_SETFL, O_NONBLOCK) != 0) return fail(last_os_error_text());

  SpawnSetup setup;
  if (int code = setup.prepare(output.write.get(), error.write.get())) return fail(os_error_text(code));

  const std::string program = command.program.string();
  std::vector<char*> argv;
  argv.reserve(command.arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const auto started = Clock::now();
  pid_t pid = 0;
  if (int code = ::posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), argv.data(), environ))
    return fail(os_error_text(code));
  // Only the child writes to the pipes now; their ends here would keep the
  // streams from ever ending.
  output.write.close();
  error.write.close();

  FinishedChild finished;
  std::optional<Clock::time_point> deadline;
  if (command.time_limit) deadline = started + *command.time_limit;
  if (!collect_output(pid, output, error, deadline, finished)) {
    if (::kill(-pid, SIGKILL) != 0) ::kill(pid, SIGKILL);
    finished.ended_at_time_limit = true;
  }
  finished.exit_code = wait_for_exit(pid);
  return finished;
}

}  // namespace inkpress::platform
