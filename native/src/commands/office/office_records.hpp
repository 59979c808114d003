#pragma once

// The records the Office commands answer with and the progress they send.

#include <cstdint>
#include <optional>
#include <string>

#include "lib/json.hpp"

namespace inkpress::office {

// The answer of every import and export. A failure is never one of these: the
// command is rejected with its message instead.
struct OfficeResult {
  bool success = true;
  std::optional<std::string> content;  // exports: the output path as given; imports: the Markdown
  std::optional<std::string> error;
  std::optional<std::string> error_code;
};

OfficeResult answered(std::string content);

// The answer of office_health_check.
struct OfficeHealth {
  bool available = false;
  std::optional<std::string> version;
  std::optional<std::string> error;
};

// The payload of "office-export-progress".
struct ExportProgress {
  std::uint32_t current = 0;  // units done, counted from 1
  std::uint32_t total = 0;
  std::uint32_t progress = 0;  // per cent, truncated
  std::string export_type;     // "word", "ppt" or "excel"
};

inline constexpr const char* kExportProgressEvent = "office-export-progress";

// Progress after `current` of `total` units.
ExportProgress progress_of(std::uint32_t current, std::uint32_t total, std::string export_type);

void to_json(Json& out, const OfficeResult& result);
void to_json(Json& out, const OfficeHealth& health);
void to_json(Json& out, const ExportProgress& progress);

}  // namespace inkpress::office
