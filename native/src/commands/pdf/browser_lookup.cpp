/*
 * Builds fixed lists of browser executables for each platform and returns the first one that an
 * existence check passed in by the caller accepts. system_browser_candidates picks the Windows or
 * Linux list at compile time; find_browser takes both the list and the check as arguments, so any
 * paths can be tried with it.
 */
#include "commands/pdf/browser_lookup.hpp"

#include <cstdlib>

namespace inkpress::pdf {
namespace fs = std::filesystem;

std::vector<fs::path> windows_browser_candidates(const std::optional<std::string>& local_app_data) {
  std::vector<fs::path> candidates = {
      R"(C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)",
      R"(C:\Program Files\Microsoft\Edge\Application\msedge.exe)",
      R"(C:\Program Files\Google\Chrome\Application\chrome.exe)",
      R"(C:\Program Files (x86)\Google\Chrome\Application\chrome.exe)",
  };
  // Windows paths are joined by hand: on other systems the path type would
  // use "/" and this list is tested there too.
  if (local_app_data && !local_app_data->empty()) {
    std::string per_user = *local_app_data;
    // A separator is added only when one is missing, so a folder given with or without a final
    // backslash yields the same path.
    if (per_user.back() != '\\' && per_user.back() != '/') per_user += '\\';
    candidates.emplace_back(per_user + R"(Google\Chrome\Application\chrome.exe)");
  }
  return candidates;
}

std::vector<fs::path> linux_browser_candidates() {
  return {
      "/usr/bin/microsoft-edge", "/opt/microsoft/msedge/msedge", "/usr/bin/google-chrome",
      "/opt/google/chrome/chrome", "/usr/bin/chromium",           "/usr/bin/chromium-browser",
  };
}

std::vector<fs::path> system_browser_candidates() {
#ifdef _WIN32
  // An unset LOCALAPPDATA becomes nullopt, which leaves the per-user Chrome out of the list.
  const char* local_app_data = std::getenv("LOCALAPPDATA");
  return windows_browser_candidates(local_app_data ? std::optional<std::string>(local_app_data) : std::nullopt);
#else
  return linux_browser_candidates();
#endif
}

std::optional<fs::path> find_browser(const std::vector<fs::path>& candidates, const ExistsCheck& exists) {
  // Candidates are tried in list order, so the order of each list decides which browser is used.
  for (const auto& candidate : candidates)
    if (exists(candidate)) return candidate;
  return std::nullopt;
}

}  // namespace inkpress::pdf
