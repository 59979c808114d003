#pragma once

// Text in the encodings older files come in (Latin-1, Windows-1252, GBK,
// GB18030, Shift-JIS, ...), converted by ICU to and from the UTF-8 the rest
// of the program works in. Both directions are strict: a byte or a character
// the encoding has no place for is an error, never a silent substitute, so a
// file written back holds exactly what the writer saw.

#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace inkpress::files {

// The encoding's standard name ("ISO-8859-1" for "latin1"); an error for a
// name the converter does not know.
Result<std::string> encoding_name(const std::string& encoding);

// The bytes as UTF-8 text; an error names the first byte sequence the
// encoding does not define and where it is.
Result<std::string> decode_text(std::string_view bytes, const std::string& encoding);

// UTF-8 text as bytes of the encoding; an error names the first character
// the encoding cannot hold and its line.
Result<std::string> encode_text(std::string_view text, const std::string& encoding);

}  // namespace inkpress::files
