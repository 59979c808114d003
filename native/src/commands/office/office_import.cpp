// Imports: one run of the tool describes the file as JSON, which becomes Markdown.

#include "commands/office/json_markdown.hpp"
#include "commands/office/office_log.hpp"
#include "commands/office/officecli.hpp"
#include "commands/office/word_markdown.hpp"

namespace inkpress::office {
namespace {

// A document of a few kilobytes may name one long text many times over; an
// import that would make more Markdown than this is refused rather than
// filling memory with it.
constexpr std::size_t kMostImportedMarkdown = std::size_t{64} << 20;

struct ImportTexts {
  const char* start_failed;  // the tool could not be started
  const char* tool_failed;   // it ran and failed
};

// What the tool said, or how it ended when it said nothing (a crash, or
// memory running out, ends it with a signal before it can).
std::string failure_reason(const CapturedRun& run) {
  if (!trimmed_output(run.standard_error).empty()) return decode_output(run.standard_error);
  if (!run.exit_code) return "officecli was ended by a signal before it could say why (it crashed or ran out of memory)";
  return "officecli ended with exit status " + exit_code_text(run) + " without saying why";
}

Result<std::string> describe(const OfficeCLI& tool, std::vector<std::string> arguments, const ImportTexts& texts) {
  auto command = tool.command();
  if (!command) return command.failure();
  command->arguments = std::move(arguments);
  const auto run = run_officecli(*command);
  if (!run) return fail(texts.start_failed + run.error());
  if (run->exit_code != 0) return fail(texts.tool_failed + failure_reason(*run));
  // The tool notes on standard error what it left out of a document it read.
  if (const auto notes = trimmed_output(run->standard_error); !notes.empty()) OfficeLog("OfficeCLI::import")(notes);
  return decode_output(run->standard_output);
}

// Markdown from an answer, unless there is too much of it.
Result<OfficeResult> imported(std::string markdown) {
  if (markdown.size() > kMostImportedMarkdown)
    return fail("The document is too large to import: its text would take more than " +
                std::to_string(kMostImportedMarkdown >> 20) + " MB of Markdown");
  return answered(std::move(markdown));
}

// Text that is not JSON is the answer as it is.
std::string document_markdown(const std::string& answer) {
  const ToolJson value = ToolJson::parse(answer, nullptr, false);
  return value.is_discarded() ? answer : json_to_markdown(value);
}

}  // namespace

Result<OfficeResult> OfficeCLI::import_word(const std::string& file_path) const {
  auto answer = describe(*this, {"view", file_path, "text", "--json"}, {"OfficeCLI view failed: ", "OfficeCLI view error: "});
  if (!answer) return answer.failure();
  const ToolJson value = ToolJson::parse(*answer, nullptr, false);
  if (value.is_object() && value.contains("elements") && value["elements"].is_array())
    return imported(word_to_markdown(value));
  return imported(document_markdown(*answer));
}

Result<OfficeResult> OfficeCLI::import_excel(const std::string& file_path,
                                             const std::optional<std::string>& sheet_name) const {
  std::vector<std::string> arguments{"view", file_path, "text", "--json"};
  if (sheet_name) {
    arguments.push_back("--sheet");
    arguments.push_back(*sheet_name);
  }
  auto answer = describe(*this, std::move(arguments), {"OfficeCLI view failed: ", "OfficeCLI error: "});
  if (!answer) return answer.failure();
  return imported(document_markdown(*answer));
}

Result<OfficeResult> OfficeCLI::import_ppt(const std::string& file_path) const {
  auto answer =
      describe(*this, {"get", file_path, "/", "--depth", "2", "--json"}, {"OfficeCLI get failed: ", "OfficeCLI error: "});
  if (!answer) return answer.failure();
  return imported(presentation_to_markdown(*answer));
}

}  // namespace inkpress::office
