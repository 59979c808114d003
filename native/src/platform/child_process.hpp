#pragma once

// Runs an outside program (the PDF browser, the Office tool) to its end and
// hands back what it printed.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/result.hpp"

namespace inkpress::platform {

// One run of a program. Each argument reaches the program as exactly one
// argument, as written: there is no shell and no quoting layer in between.
struct ChildCommand {
  std::filesystem::path program;  // a path; no search path is consulted
  std::vector<std::string> arguments;
  // A run still going after this long is ended, together with every process
  // it started; none means wait for as long as it takes.
  std::optional<std::chrono::milliseconds> time_limit;
};

struct FinishedChild {
  std::optional<std::int32_t> exit_code;  // none when a signal ended the program
  std::string standard_output;
  std::string standard_error;
  bool ended_at_time_limit = false;
};

// Starts the program with an empty standard input, the caller's environment
// and working folder, reads its two output streams together (a program that
// fills one pipe while we wait on the other would otherwise stall both), and
// waits for it to exit. Processes the program leaves behind with its streams
// still open do not hold up the answer. Fails only when the program cannot be
// started, with the system's text ("No such file or directory (os error 2)").
Result<FinishedChild> run_child(const ChildCommand& command);

}  // namespace inkpress::platform
