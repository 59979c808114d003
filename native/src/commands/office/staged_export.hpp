#pragma once

// Every Office export builds its document under a temporary name beside the
// output and renames it over the output only once every step succeeded: a
// failed export (a full disk, a tool that fails or is ended) leaves whatever
// was at the output byte for byte, and no half-built document anywhere.

#include <string>
#include <string_view>

#include "commands/office/office_log.hpp"
#include "lib/result.hpp"
#include "platform/staged_replacement.hpp"

namespace inkpress::office {

// Reserves the temporary document and logs where it is built. A refusal
// (a folder that does not exist, a file that may not be replaced) fails with
// `failure_prefix` (the export's "Failed to create ...: "), the output path
// and the system's text.
Result<platform::StagedReplacement> stage_export(const std::string& output_path, std::string_view failure_prefix,
                                                 const OfficeLog& log);

// Puts the finished document in the output's place.
Status finish_export(platform::StagedReplacement& staged, const std::string& output_path, const OfficeLog& log);

}  // namespace inkpress::office
