#include "commands/office/office_commands.hpp"

#include "commands/office/officecli.hpp"

namespace inkpress::office {
namespace {

OfficeCLI program_tool() { return OfficeCLI(program_tool_places()); }

}  // namespace

Result<OfficeHealth> office_health_check() { return program_tool().health_check(); }

Result<OfficeResult> office_export_word(EventSink& events, std::string content, std::string output_path) {
  return program_tool().export_word(events, content, output_path);
}

Result<OfficeResult> office_export_ppt(EventSink& events, std::string content, std::string output_path) {
  return program_tool().export_ppt(events, content, output_path);
}

Result<OfficeResult> office_export_excel(EventSink& events, std::string content, std::string output_path) {
  return program_tool().export_excel(events, content, output_path);
}

Result<OfficeResult> office_import_word(std::string file_path, bool) { return program_tool().import_word(file_path); }

Result<OfficeResult> office_import_excel(std::string file_path, std::optional<std::string> sheet_name) {
  return program_tool().import_excel(file_path, sheet_name);
}

Result<OfficeResult> office_import_ppt(std::string file_path) { return program_tool().import_ppt(file_path); }

}  // namespace inkpress::office
