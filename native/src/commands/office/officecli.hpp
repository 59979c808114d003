#pragma once

// The wrapper around `officecli`, the separate tool that reads and writes
// every Word, Excel and PowerPoint file for the program. Nothing is kept
// between runs: each run locates the tool afresh, so a tool removed or
// replaced meanwhile is noticed at the next step.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/office/markdown_elements.hpp"
#include "commands/office/office_records.hpp"
#include "lib/event_sink.hpp"
#include "lib/result.hpp"
#include "platform/child_process.hpp"

namespace inkpress::office {

// Where the tool is looked for.
struct ToolPlaces {
  std::filesystem::path build_folder;                    // the build's binaries folder, fixed at build time
  std::optional<std::filesystem::path> resource_folder;  // the program's resource folder; the tool is in its binaries/
  std::string file_name;
};

// "officecli-" and the target triple, with ".exe" on Windows.
std::string tool_file_name(std::string_view target_triple, bool windows);

// This build's places: its binaries folder and the running program's resource folder.
ToolPlaces program_tool_places();

// Every path tried, in order: binaries/ in the program's resource folder, the
// build's folder, then native/binaries relative to the current folder and
// under the current folder as the system reports it.
std::vector<std::filesystem::path> tool_candidates(const ToolPlaces& places);

// What one run of the tool left: its exit code (none when a signal ended
// it) and both output streams.
using CapturedRun = platform::FinishedChild;

// Runs the tool to its end: each argument as one argument, no shell, empty
// standard input, both streams captured together. A property value too long
// for a process argument (128 KiB or more) reaches the tool through a private
// file instead ("--prop-file KEY=FILE"). Fails only when the process cannot
// be started, or such a file cannot be written, with the system's text.
Result<CapturedRun> run_officecli(const platform::ChildCommand& command);

// Output as text: the bytes when they are UTF-8, otherwise a note of their count.
std::string decode_output(std::string_view bytes);

// The exit code in decimal, or "N/A" when there is none.
std::string exit_code_text(const CapturedRun& run);

// Every double quote becomes backslash and quote, as the tool reads line texts.
std::string escape_quotes(std::string_view text);

// Every backslash doubled: the tool reads a doubled backslash as one, so a
// backslash written in the document never starts a line break ("\n").
std::string double_backslashes(std::string_view text);

// A Word paragraph, slide title or sheet row as the tool reads it: the
// backslashes doubled, then the quotes escaped.
std::string escape_line_text(std::string_view text);

// Sends "office-export-progress"; a failed delivery is ignored.
void emit_progress(EventSink& events, const ExportProgress& progress);

class OfficeCLI {
 public:
  explicit OfficeCLI(ToolPlaces places) : places_(std::move(places)) {}

  // The first candidate that exists, or the message naming the build's one.
  Result<std::filesystem::path> locate() const;
  // A run of the located tool without arguments yet.
  Result<platform::ChildCommand> command() const;

  Result<OfficeHealth> health_check() const;

  Result<OfficeResult> export_word(EventSink& events, const std::string& content, const std::string& output_path,
                                   const WordOptions& options = {}) const;
  Result<OfficeResult> export_ppt(EventSink& events, const std::string& content, const std::string& output_path) const;
  Result<OfficeResult> export_excel(EventSink& events, const std::string& content,
                                    const std::string& output_path) const;

  Result<OfficeResult> import_word(const std::string& file_path) const;
  Result<OfficeResult> import_excel(const std::string& file_path, const std::optional<std::string>& sheet_name) const;
  Result<OfficeResult> import_ppt(const std::string& file_path) const;

 private:
  ToolPlaces places_;
};

}  // namespace inkpress::office
