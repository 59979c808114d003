#pragma once

// Where a Chromium-based browser for printing to PDF is looked for.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace inkpress::pdf {

using ExistsCheck = std::function<bool(const std::filesystem::path&)>;

// Edge before Chrome, the 32-bit "Program Files (x86)" places before the
// 64-bit ones, then Chrome installed for this user under %LOCALAPPDATA%
// (when that is set). No registry entry and no search path is consulted.
std::vector<std::filesystem::path> windows_browser_candidates(const std::optional<std::string>& local_app_data);

// Microsoft Edge and Google Chrome where their packages put them, then
// the distribution's Chromium.
std::vector<std::filesystem::path> linux_browser_candidates();

// The candidates of the platform the program runs on.
std::vector<std::filesystem::path> system_browser_candidates();

// The first candidate that exists (platform::exists in the program).
std::optional<std::filesystem::path> find_browser(const std::vector<std::filesystem::path>& candidates,
                                                  const ExistsCheck& exists);

}  // namespace inkpress::pdf
