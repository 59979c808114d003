#pragma once

// Runs other programs from a test: no shell in between, nothing on standard
// input, what they write collected.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace inkpress::testing {

struct ChildRun {
  int exit_code = -1;  // -1 when it could not start or did not exit normally
  std::string out;
  std::string err;
};

// The environment, one "NAME=value" each.
using Environment = std::vector<std::string>;

// The test's own environment with the variables in `set` given those values
// and the ones in `unset` removed.
Environment environment_with(const std::map<std::string, std::string>& set, const std::vector<std::string>& unset = {});

// Runs `program` (a path, or a name looked up in PATH) with `args` and waits
// for it to end.
ChildRun run_program(const std::string& program, const std::vector<std::string>& args,
                     const Environment& environment = environment_with({}));

// A program left running; its standard input is a pipe that the object holds.
// Closing it (by going away) is the program's signal to end, and the
// destructor waits until it has.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::vector<std::string>& args);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

}  // namespace inkpress::testing
