#pragma once

#include <filesystem>
#include <optional>

namespace inkpress::platform {

// The folder that holds the running program's executable, or none when the
// system cannot say.
std::optional<std::filesystem::path> program_folder();

}  // namespace inkpress::platform
