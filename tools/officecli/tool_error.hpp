#pragma once

#include <stdexcept>

namespace officecli {

// The one way a command fails: the message goes to standard error and the
// tool exits with status 1, leaving every file as it was.
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace officecli
