/*
 * Records each opened link by appending it as one line to a log file, under a mutex.
 */
#include "shell/common/link_opener.hpp"

#include <fstream>
#include <iostream>

namespace inkpress::shell {

RecordedLinks::RecordedLinks(std::filesystem::path log) : log_(std::move(log)) {}

void RecordedLinks::open(const std::string& uri) {
  std::lock_guard lock(mutex_);
  // The file is reopened for each link, so it is created on first use, and each line is flushed
  // before the lock is released.
  std::ofstream out(log_, std::ios::app);
  out << uri << '\n';
  if (!out.flush()) std::cerr << "[shell] cannot record the opened link in " << log_ << '\n';
}

}  // namespace inkpress::shell
