#include "ai/child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "support/temp_folder.hpp"

extern char** environ;

namespace inkpress::testing {
namespace {

std::vector<char*> null_terminated(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (auto& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

int wait_for_exit(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

Environment environment_with(const std::map<std::string, std::string>& set, const std::vector<std::string>& unset) {
  Environment environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable = *entry;
    const std::string name = variable.substr(0, variable.find('='));
    bool dropped = set.count(name) != 0;
    for (const auto& removed : unset) dropped = dropped || removed == name;
    if (!dropped) environment.push_back(variable);
  }
  for (const auto& [name, value] : set) environment.push_back(name + "=" + value);
  return environment;
}

ChildRun run_program(const std::string& program, const std::vector<std::string>& args,
                     const Environment& environment) {
  TempFolder folder;
  const std::string out_path = folder / "stdout";
  const std::string err_path = folder / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  auto argv = null_terminated(words);
  std::vector<std::string> variables = environment;
  auto envp = null_terminated(variables);

  ChildRun run;
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    run.err = "could not start " + program + ": " + std::strerror(spawned);
    return run;
  }
  run.exit_code = wait_for_exit(child);
  run.out = read_bytes(out_path);
  run.err = read_bytes(err_path);
  return run;
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], 0);

  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  auto argv = null_terminated(words);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[0]);
  if (spawned != 0) {
    close(pipe_ends[1]);
    return;
  }
  pid_ = child;
  input_ = pipe_ends[1];
}

RunningProgram::~RunningProgram() {
  if (input_ >= 0) close(input_);
  if (pid_ > 0) wait_for_exit(pid_);
}

}  // namespace inkpress::testing
