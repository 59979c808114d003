#include "commands/office/officecli.hpp"

#include <unistd.h>

#include <system_error>

#include "lib/utf8.hpp"
#include "platform/file_io.hpp"
#include "platform/private_files.hpp"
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
  return {INKPRESS_OFFICECLI_DIR, platform::resource_folder(),
          tool_file_name(INKPRESS_OFFICECLI_TARGET_TRIPLE, windows)};
}

namespace {

fs::path in_build_folder(const ToolPlaces& places) { return places.build_folder / places.file_name; }

// Hands `visit` each place the tool may be, in order, until it answers true.
// A place is built only when the ones before it lack the tool: the export
// looks for it at every step and nearly always stops at the first, so the
// current folder is asked for only when every other place came up empty.
// An installed program runs the tool installed with it even on the machine
// that built it; a program in the build has nothing installed beside it.
template <typename Visit>
void visit_tool_candidates(const ToolPlaces& places, Visit&& visit) {
  if (places.resource_folder && visit(*places.resource_folder / "binaries" / places.file_name)) return;
  if (visit(in_build_folder(places))) return;
  const fs::path relative = fs::path("native") / "binaries" / places.file_name;
  if (visit(relative)) return;
  std::error_code unreadable;
  fs::path current = fs::current_path(unreadable);
  if (unreadable) current.clear();
  visit(current / relative);
}

}  // namespace

std::vector<fs::path> tool_candidates(const ToolPlaces& places) {
  std::vector<fs::path> candidates;
  visit_tool_candidates(places, [&](fs::path candidate) {
    candidates.push_back(std::move(candidate));
    return false;
  });
  return candidates;
}

Result<fs::path> OfficeCLI::locate() const {
  std::optional<fs::path> found;
  visit_tool_candidates(places_, [&](fs::path candidate) {
    if (!platform::exists(candidate)) return false;
    found = std::move(candidate);
    return true;
  });
  if (found) return std::move(*found);
  return fail("OfficeCLI binary not found. Expected at: '" + in_build_folder(places_).string() + "'");
}

Result<platform::ChildCommand> OfficeCLI::command() const {
  auto program = locate();
  if (!program) return program.failure();
  return platform::ChildCommand{std::move(*program), {}, std::nullopt};
}

namespace {

// The longest argument the system passes: Linux takes 32 pages (128 KiB) per
// argument, its terminating NUL included, and refuses to start the program
// otherwise ("Argument list too long").
constexpr std::size_t kLongestArgument = 32 * 4096 - 1;

// Files that carry long property values to the tool, removed after its run.
class HandedOverTexts {
 public:
  HandedOverTexts() = default;
  HandedOverTexts(const HandedOverTexts&) = delete;
  HandedOverTexts& operator=(const HandedOverTexts&) = delete;
  ~HandedOverTexts() {
    for (const auto& file : files_) ::unlink(file.c_str());
  }

  // Writes `value` to a file of this user's own staging folder.
  Result<fs::path> hand_over(std::string_view value) {
    const fs::path folder = platform::system_temp_folder() / platform::per_user_name("inkpress_office");
    if (auto ready = platform::ensure_private_folder(folder); !ready) return ready.failure();
    auto written = platform::write_new_private_file(folder, "prop-", ".txt", value);
    if (written) files_.push_back(*written);
    return written;
  }

 private:
  std::vector<fs::path> files_;
};

}  // namespace

Result<CapturedRun> run_officecli(const platform::ChildCommand& command) {
  // Ordinary values go as arguments; one too long for an argument goes in a
  // file the tool reads ("--prop-file KEY=FILE"), which has no such limit.
  std::optional<platform::ChildCommand> rewritten;
  HandedOverTexts texts;
  for (std::size_t i = 0; i + 1 < command.arguments.size(); ++i) {
    const std::string& prop = command.arguments[i + 1];
    if (command.arguments[i] != "--prop" || prop.size() <= kLongestArgument) continue;
    const std::size_t equals = prop.find('=');
    if (equals == std::string::npos) continue;  // the tool refuses it whatever its length
    auto file = texts.hand_over(std::string_view(prop).substr(equals + 1));
    if (!file) return fail("cannot hand a text of " + std::to_string(prop.size()) + " bytes to the tool: " + file.error());
    if (!rewritten) rewritten = command;
    rewritten->arguments[i] = "--prop-file";
    rewritten->arguments[i + 1] = prop.substr(0, equals + 1) + file->string();
  }
  return platform::run_child(rewritten ? *rewritten : command);
}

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
