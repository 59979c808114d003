/*
 * Decodes the escapes texts arrive with, makes text XML can carry, compares names and splits
 * lines; xml_safe_text checks each UTF-8 sequence with a local helper before keeping, dropping or
 * replacing it.
 */
#include "text_values.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace officecli {

std::string decode_line_text(std::string_view raw) {
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == 'n' || raw[i + 1] == '"' || raw[i + 1] == '\\')) {
      text += raw[i + 1] == 'n' ? '\n' : raw[i + 1];
      ++i;
    } else {
      text += raw[i];
    }
  }
  return text;
}

std::vector<std::string> decode_shape_paragraphs(std::string_view raw) {
  // Starts with one empty paragraph, so an empty text gives one empty paragraph and a trailing \n
  // a final empty one.
  std::vector<std::string> paragraphs(1);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
      paragraphs.emplace_back();
      ++i;
    } else if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\') {
      paragraphs.back() += '\\';
      ++i;
    } else {
      paragraphs.back() += raw[i];
    }
  }
  return paragraphs;
}

namespace {

// Length of the valid UTF-8 sequence at `i` and its code point; 0 when invalid.
std::size_t utf8_sequence(std::string_view text, std::size_t i, std::uint32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  std::size_t length;
  std::uint32_t minimum;
  // The lead byte fixes the length and its payload bits; a continuation byte or 0xF8 and above as
  // a lead is invalid.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below 0x80), code points past U+10FFFF and UTF-16
  // surrogates.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string xml_safe_text(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t code = 0;
    const std::size_t length = utf8_sequence(text, i, code);
    if (length == 0) {
      // Each bad byte gets its own replacement and scanning resumes at the next byte.
      safe += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    // Below 0x20 only tab, line feed and carriage return pass; above it all but U+FFFE and U+FFFF.
    const bool allowed = code >= 0x20 ? code != 0xFFFE && code != 0xFFFF : code == '\t' || code == '\n' || code == '\r';
    if (allowed) safe.append(text.substr(i, length));
    i += length;
  }
  return safe;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // A carriage return is dropped only as a line's last byte, which also covers one ending the
    // text without a line feed.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // An empty text gives one empty line, and a text ending in a line feed a last empty line.
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace officecli
