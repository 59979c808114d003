#pragma once

#include <filesystem>
#include <optional>

namespace inkpress::platform {

// The folder that holds the running program's executable, or none when the
// system cannot say.
std::optional<std::filesystem::path> program_folder();

// The folder of the files installed with the program for its own use (the
// Office tool under binaries/): on Windows the program's folder, elsewhere
// lib/inkpress beside the bin folder that holds the program.
std::optional<std::filesystem::path> resource_folder();

}  // namespace inkpress::platform
