#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace officecli {

// Texts arrive as one argument: the two characters backslash and "n" stand
// for a line break, backslash-quote for a quote and a doubled backslash for
// one (the program doubles the backslashes of its texts, so that "\n" written
// in a document is not taken for a line break). Any other backslash is kept
// as it is, so paths and formulas from other senders survive.
std::string decode_line_text(std::string_view raw);

// Shape texts: backslash-n separates paragraphs and a doubled backslash is one
// backslash (list items are sent with their backslashes doubled).
std::vector<std::string> decode_shape_paragraphs(std::string_view raw);

// Text that XML can carry: invalid UTF-8 becomes U+FFFD and the control
// characters XML 1.0 forbids are dropped (a stray one would make the whole
// part unreadable to every other program).
std::string xml_safe_text(std::string_view text);

// ASCII letters compared without regard to case, as part names and sheet names are.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// Splits at line feeds; a carriage return before a line feed is dropped.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace officecli
