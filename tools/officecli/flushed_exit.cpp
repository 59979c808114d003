/*
 * Flushes both standard streams, then ends the process at once with `_exit`.
 */
#include "flushed_exit.hpp"

#include <unistd.h>

#include <cstdio>

namespace officecli {

void exit_flushed(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(status);
}

}  // namespace officecli
