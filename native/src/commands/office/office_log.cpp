/*
 * Writes tagged diagnostic lines to standard error and formats what goes into them: quoted texts,
 * quoted lists, decoded child output, run reports. It also strips NUL characters from content and
 * logs how many went.
 */
#include "commands/office/office_log.hpp"

#include <cstdio>

#include "lib/utf8.hpp"

namespace inkpress::office {

void OfficeLog::operator()(std::string_view text) const {
  std::string line = prefix_;
  line.append(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string log_quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\u{";
          // The high digit is written only when nonzero, so small codes take one digit.
          if (byte >= 0x10) out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
          out += '}';
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string quoted_list(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += log_quoted(texts[i]);
  }
  return out + "]";
}

std::string trimmed_output(std::string_view bytes) { return std::string(trim_white_space(decode_output(bytes))); }

std::string without_nul_characters(std::string_view content, const OfficeLog& log) {
  std::string kept;
  kept.reserve(content.size());
  for (char c : content)
    if (c != '\0') kept += c;
  // The number dropped is the length difference; nothing is logged when there was no NUL.
  if (const std::size_t dropped = content.size() - kept.size(); dropped > 0)
    log("content holds " + std::to_string(dropped) + " NUL character(s): each is left out, the text after it kept");
  return kept;
}

// Both outputs are decoded and trimmed; an exit without a code shows "N/A".
std::string run_report(const CapturedRun& run) {
  return "exit_code=" + exit_code_text(run) + ", stdout=" + trimmed_output(run.standard_output) +
         ", stderr=" + trimmed_output(run.standard_error);
}

}  // namespace inkpress::office
