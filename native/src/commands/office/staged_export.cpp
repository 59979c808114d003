/*
 * Two steps of one staged write: stage_export reserves a temporary document beside the output and
 * logs where it is built, and finish_export commits it over the output. An export calls them in
 * that order and does all its building at staged->path() in between.
 */
#include "commands/office/staged_export.hpp"

namespace inkpress::office {

Result<platform::StagedReplacement> stage_export(const std::string& output_path, std::string_view failure_prefix,
                                                 const OfficeLog& log) {
  auto staged = platform::StagedReplacement::beside(output_path);
  if (!staged) return fail(std::string(failure_prefix) + "'" + output_path + "': " + staged.error());
  log("building in " + staged->path().string() + ", renamed to the output once every step succeeded");
  return staged;
}

Status finish_export(platform::StagedReplacement& staged, const std::string& output_path, const OfficeLog& log) {
  // The built path is taken before the commit so the log line after it can still name where the
  // document was built.
  const std::string built = staged.path().string();
  if (auto placed = staged.commit(); !placed)
    return fail("Failed to save '" + output_path + "': " + placed.error());
  log("renamed " + built + " to " + output_path);
  return success();
}

}  // namespace inkpress::office
