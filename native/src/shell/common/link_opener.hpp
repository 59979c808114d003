#pragma once

#include <filesystem>
#include <mutex>
#include <string>

namespace inkpress::shell {

// Hands a web, mail or phone address that the user clicked to the system's
// default handler. Which addresses qualify is the caller's decision
// (is_external_link); failures are reported on standard error only.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual void open(const std::string& uri) = 0;
};

// For the end-to-end tests: appends each address as one line to a file
// instead of opening it, so a test sees what a click would have opened.
class RecordedLinks final : public LinkOpener {
 public:
  explicit RecordedLinks(std::filesystem::path log);
  void open(const std::string& uri) override;

 private:
  const std::filesystem::path log_;
  std::mutex mutex_;
};

}  // namespace inkpress::shell
