#pragma once

// The Office commands: each runs the tool found in this build's or the
// program's binaries folder and answers an OfficeResult (or OfficeHealth).

#include <optional>
#include <string>
#include <vector>

#include "commands/office/office_records.hpp"
#include "lib/event_sink.hpp"
#include "lib/result.hpp"

namespace inkpress::office {

Result<OfficeHealth> office_health_check();

// Exports send "office-export-progress" and answer the output path as given.
// Word: `table_of_contents` opens the document with one; relative image
// paths are read from the folder of `document_path` (else the output's).
Result<OfficeResult> office_export_word(EventSink& events, std::string content, std::string output_path,
                                        std::optional<bool> table_of_contents, std::optional<std::string> document_path);
Result<OfficeResult> office_export_ppt(EventSink& events, std::string content, std::string output_path);
Result<OfficeResult> office_export_excel(EventSink& events, std::string content, std::string output_path);

// The slides a PowerPoint export of `content` makes, in order, as the export
// dialog previews them; pictures are measured from the folder of
// `output_path` when given, as the export does.
struct SlideOutlineEntry {
  std::string kind;  // "chapter" for a title slide, "content" otherwise
  std::string title;
};
void to_json(Json& out, const SlideOutlineEntry& entry);
Result<std::vector<SlideOutlineEntry>> office_slide_outline(std::string content, std::optional<std::string> output_path);

// Imports answer the Markdown. Images are not imported either way.
Result<OfficeResult> office_import_word(std::string file_path, bool include_images);
Result<OfficeResult> office_import_excel(std::string file_path, std::optional<std::string> sheet_name);
Result<OfficeResult> office_import_ppt(std::string file_path);

}  // namespace inkpress::office
