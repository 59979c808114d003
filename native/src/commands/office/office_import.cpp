// Imports: one run of the tool describes the file as JSON, which becomes Markdown.

#include "commands/office/json_markdown.hpp"
#include "commands/office/officecli.hpp"

namespace inkpress::office {
namespace {

struct ImportTexts {
  const char* start_failed;  // the tool could not be started
  const char* tool_failed;   // it ran and failed
};

Result<std::string> describe(const OfficeCLI& tool, std::vector<std::string> arguments, const ImportTexts& texts) {
  auto command = tool.command();
  if (!command) return command.failure();
  command->arguments = std::move(arguments);
  const auto run = run_officecli(*command);
  if (!run) return fail(texts.start_failed + run.error());
  if (run->exit_code != 0) return fail(texts.tool_failed + decode_output(run->standard_error));
  return decode_output(run->standard_output);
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
  return answered(document_markdown(*answer));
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
  return answered(document_markdown(*answer));
}

Result<OfficeResult> OfficeCLI::import_ppt(const std::string& file_path) const {
  auto answer =
      describe(*this, {"get", file_path, "/", "--depth", "2", "--json"}, {"OfficeCLI get failed: ", "OfficeCLI error: "});
  if (!answer) return answer.failure();
  return answered(presentation_to_markdown(*answer));
}

}  // namespace inkpress::office
