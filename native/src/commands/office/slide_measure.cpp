#include "commands/office/slide_measure.hpp"

#include <algorithm>
#include <cmath>

namespace inkpress::office {
namespace {

// The em fraction of one character starting at `lead`, a UTF-8 lead byte.
double character_em(unsigned char lead, unsigned char next, const TextFace& face) {
  if (lead >= 0xE3 || (lead == 0xE2 && next >= 0xBA) || lead == 0xEF) return 1.0;  // U+2E80 and up, full-width forms
  if (face.monospace) return 0.6;
  if (lead >= 0xC0) return 0.62;
  return face.bold ? 0.62 : 0.56;
}

std::size_t sequence_length(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

}  // namespace

double text_width_cm(std::string_view text, const TextFace& face) {
  double ems = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    ems += character_em(lead, next, face);
    i += sequence_length(lead);
  }
  return ems * face.size_pt * kCentimetresPerPoint;
}

int wrapped_lines(std::string_view text, double width_cm, const TextFace& face) {
  int lines = 0;
  for (;;) {
    const auto feed = text.find('\n');
    const double width = text_width_cm(text.substr(0, feed), face);
    // Words move whole to the next line: a tenth of each line is lost to that.
    lines += std::max(1, static_cast<int>(std::ceil(width / (std::max(width_cm, 1.0) * 0.9))));
    if (feed == std::string_view::npos) return lines;
    text.remove_prefix(feed + 1);
  }
}

double lines_height_cm(int lines, const TextFace& face) {
  return lines * face.size_pt * kCentimetresPerPoint * (face.monospace ? 1.25 : 1.45);
}

}  // namespace inkpress::office
