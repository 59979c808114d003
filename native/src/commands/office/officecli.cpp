#include "commands/office/officecli.hpp"

#include <system_error>

#include "lib/utf8.hpp"
#include "platform/file_io.hpp"
#include "platform/program_location.hpp"

namespace inkpress::office {
namespace fs = std::filesystem;

std::string tool_file_name(std::string_view target_triple, bool windows) {
  return "officecli-" + std::string(target_triple) + (windows ? ".exe" : "");
}

ToolPlaces program_tool_places() {
#ifdef _WIN32
  constexpr bool windows = true;
#else
  constexpr bool windows = false;
#endif
  return {INKPRESS_OFFICECLI_DIR, platform::program_folder(), tool_file_name(INKPRESS_OFFICECLI_TARGET_TRIPLE, windows)};
}

std::vector<fs::path> tool_candidates(const ToolPlaces& places) {
  const fs::path relative = fs::path("native") / "binaries" / places.file_name;
  std::vector<fs::path> candidates{places.build_folder / places.file_name};
  if (places.resource_folder) candidates.push_back(*places.resource_folder / "binaries" / places.file_name);
  candidates.push_back(relative);
  std::error_code unreadable;
  fs::path current = fs::current_path(unreadable);
  if (unreadable) current.clear();
  candidates.push_back(current / relative);
  return candidates;
}

Result<fs::path> OfficeCLI::locate() const {
  const auto candidates = tool_candidates(places_);
  for (const auto& candidate : candidates)
    if (platform::exists(candidate)) return candidate;
  return fail("OfficeCLI binary not found. Expected at: '" + candidates.front().string() + "'");
}

Result<platform::ChildCommand> OfficeCLI::command() const {
  auto program = locate();
  if (!program) return program.failure();
  return platform::ChildCommand{std::move(*program), {}, std::nullopt};
}

Result<CapturedRun> run_officecli(const platform::ChildCommand& command) { return platform::run_child(command); }

std::string decode_output(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return "[Non-UTF8 output: " + std::to_string(bytes.size()) + " bytes]";
}

std::string exit_code_text(const CapturedRun& run) {
  return run.exit_code ? std::to_string(*run.exit_code) : std::string("N/A");
}

std::string escape_quotes(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (c == '"') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string double_backslashes(std::string_view text) {
  std::string doubled;
  doubled.reserve(text.size());
  for (char c : text) {
    if (c == '\\') doubled += '\\';
    doubled += c;
  }
  return doubled;
}

std::string escape_line_text(std::string_view text) { return escape_quotes(double_backslashes(text)); }

void emit_progress(EventSink& events, const ExportProgress& progress) {
  try {
    events.emit(kExportProgressEvent, Json(progress));
  } catch (...) {
    // progress is fire-and-forget
  }
}

Result<OfficeHealth> OfficeCLI::health_check() const {
  auto version = command();
  if (!version) return version.failure();
  version->arguments = {"--version"};
  const auto run = run_officecli(*version);
  if (!run) return fail("Failed to execute OfficeCLI: " + run.error());
  if (run->exit_code == 0)
    return OfficeHealth{true, std::string(trim_white_space(decode_output(run->standard_output))), std::nullopt};
  return OfficeHealth{false, std::nullopt, decode_output(run->standard_error)};
}

}  // namespace inkpress::office
