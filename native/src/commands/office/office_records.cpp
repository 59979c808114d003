/*
 * Builds the answer and progress records and converts them to JSON, where each empty optional
 * becomes null.
 */
#include "commands/office/office_records.hpp"

#include <cmath>
#include <limits>

namespace inkpress::office {
namespace {

Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

// A successful answer with only content set.
OfficeResult answered(std::string content) { return OfficeResult{true, std::move(content), std::nullopt, std::nullopt}; }

ExportProgress progress_of(std::uint32_t current, std::uint32_t total, std::string export_type) {
  // 3 of 8 gives 37.5, truncated to 37.
  double percent = static_cast<double>(current) / static_cast<double>(total) * 100.0;
  constexpr double kMost = std::numeric_limits<std::uint32_t>::max();
  // 0 of 0 gives NaN, which fails the test and becomes 0.
  if (!(percent >= 0)) percent = 0;  // no units at all
  // Any current over a total of 0 gives infinity, which is capped at the largest uint32.
  if (percent > kMost) percent = kMost;
  return {current, total, static_cast<std::uint32_t>(std::trunc(percent)), std::move(export_type)};
}

void to_json(Json& out, const OfficeResult& result) {
  out = Json::object();
  out["success"] = result.success;
  out["content"] = optional_text(result.content);
  out["error"] = optional_text(result.error);
  out["error_code"] = optional_text(result.error_code);
}

void to_json(Json& out, const OfficeHealth& health) {
  out = Json::object();
  out["available"] = health.available;
  out["version"] = optional_text(health.version);
  out["error"] = optional_text(health.error);
}

void to_json(Json& out, const ExportProgress& progress) {
  out = Json::object();
  out["current"] = progress.current;
  out["total"] = progress.total;
  out["progress"] = progress.progress;
  out["exportType"] = progress.export_type;
}

}  // namespace inkpress::office
