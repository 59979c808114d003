/*
 * Entry points for the Office commands. Each builds a fresh OfficeCLI from the program's tool
 * places and forwards to it, so the tool is located again on every call. Word export first turns
 * its optional arguments into WordOptions. The slide outline runs the slide planner directly and
 * does not start the tool.
 */
#include "commands/office/office_commands.hpp"

#include "commands/office/officecli.hpp"
#include "commands/office/slides.hpp"

namespace inkpress::office {
namespace {

OfficeCLI program_tool() { return OfficeCLI(program_tool_places()); }

}  // namespace

Result<OfficeHealth> office_health_check() { return program_tool().health_check(); }

Result<OfficeResult> office_export_word(EventSink& events, std::string content, std::string output_path,
                                        std::optional<bool> table_of_contents, std::optional<std::string> document_path) {
  WordOptions options;
  options.table_of_contents = table_of_contents.value_or(false);
  // The folder of the document, else of the output: "docs/notes.md" gives "docs"; a bare file name
  // gives an empty path.
  options.image_folder = std::filesystem::path(document_path.value_or(output_path)).parent_path();
  return program_tool().export_word(events, content, output_path, options);
}

Result<OfficeResult> office_export_ppt(EventSink& events, std::string content, std::string output_path) {
  return program_tool().export_ppt(events, content, output_path);
}

Result<OfficeResult> office_export_excel(EventSink& events, std::string content, std::string output_path) {
  return program_tool().export_excel(events, content, output_path);
}

void to_json(Json& out, const SlideOutlineEntry& entry) { out = Json{{"kind", entry.kind}, {"title", entry.title}}; }

Result<std::vector<SlideOutlineEntry>> office_slide_outline(std::string content, std::optional<std::string> output_path) {
  // Without an output path, the folder is empty.
  const std::filesystem::path folder = output_path ? std::filesystem::path(*output_path).parent_path() : std::filesystem::path();
  std::vector<SlideOutlineEntry> entries;
  // Title slides are reported as "chapter", all others as "content".
  for (const auto& slide : plan_slides(content, folder))
    entries.push_back({slide.is_title_slide ? "chapter" : "content", slide.title});
  return entries;
}

Result<OfficeResult> office_import_word(std::string file_path, bool) { return program_tool().import_word(file_path); }

Result<OfficeResult> office_import_excel(std::string file_path, std::optional<std::string> sheet_name) {
  return program_tool().import_excel(file_path, sheet_name);
}

Result<OfficeResult> office_import_ppt(std::string file_path) { return program_tool().import_ppt(file_path); }

}  // namespace inkpress::office
