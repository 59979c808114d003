#pragma once

// Diagnostic lines of the Office operations on standard error, each starting
// with the operation's bracketed tag.

#include <string>
#include <string_view>
#include <vector>

#include "commands/office/officecli.hpp"

namespace inkpress::office {

class OfficeLog {
 public:
  explicit OfficeLog(std::string_view tag) : prefix_("[" + std::string(tag) + "] ") {}

  // Writes the tag, `text` and a line feed in one write, so that the lines
  // of exports running side by side stay whole.
  void operator()(std::string_view text) const;

 private:
  std::string prefix_;
};

// The text between double quotes, with quotes, backslashes and control
// characters escaped, as log lines show texts that may hold anything.
std::string log_quoted(std::string_view text);

// ["a", "b"]
std::string quoted_list(const std::vector<std::string>& texts);

// Output decoded and without surrounding white space, as log lines show it.
std::string trimmed_output(std::string_view bytes);

// The content without its NUL characters, which no process argument can
// carry (the text after one would be lost); how many went is logged.
std::string without_nul_characters(std::string_view content, const OfficeLog& log);

// "exit_code=0, stdout=..., stderr=..."
std::string run_report(const CapturedRun& run);

}  // namespace inkpress::office
