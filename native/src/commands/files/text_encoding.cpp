/*
 * Converts between UTF-8 and named encodings through ICU, by way of the UTF-16 that ICU's
 * converters work in. Each call opens its own converter, owned by a unique_ptr that closes it.
 * Each call also sets the STOP callbacks, so the first byte sequence or character that cannot be
 * converted ends the conversion. The error text is then built from ICU's record of the offending
 * bytes or units, the position reached and the converter's standard name.
 */
#include "commands/files/text_encoding.hpp"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <memory>

namespace inkpress::files {
namespace {

struct CloseConverter {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

// An empty name would open the system's default converter: refused with the
// unknown ones.
Result<Converter> open_converter(const std::string& encoding) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(encoding.empty() ? nullptr : ucnv_open(encoding.c_str(), &status));
  if (!converter || U_FAILURE(status)) return fail("unknown encoding '" + encoding + "'");
  return converter;
}

// The name mail and the web use where there is one ("ISO-8859-1"), then the
// registry's ("windows-1252").
std::string standard_name(UConverter* converter) {
  UErrorCode status = U_ZERO_ERROR;
  // This is ICU's own name for the converter, used as is when neither standard lists the
  // converter.
  const char* internal = ucnv_getName(converter, &status);
  for (const char* standard : {"MIME", "IANA"}) {
    UErrorCode lookup = U_ZERO_ERROR;
    if (const char* name = ucnv_getStandardName(internal, standard, &lookup); name && U_SUCCESS(lookup)) return name;
  }
  return internal;
}

std::string hex_bytes(const char* bytes, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    char digits[8];
    // Each byte is written as 0xHH, separated by spaces: {0x41, 0xFF} gives "0x41 0xFF".
    std::snprintf(digits, sizeof digits, "%s0x%02X", i ? " " : "", static_cast<unsigned char>(bytes[i]));
    text += digits;
  }
  return text;
}

bool is_conversion_error(UErrorCode status) {
  // These are the three codes the STOP callbacks produce: for a sequence the encoding does not
  // map, for a malformed one, and for one cut off by the end of input.
  return status == U_INVALID_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND || status == U_TRUNCATED_CHAR_FOUND;
}

Result<std::u16string> utf16_of(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // A first call with no buffer only measures the length and reports a buffer overflow, so the
  // status is reset before the real conversion.
  u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
  std::u16string text(static_cast<std::size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8(text.data(), length, nullptr, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
  if (U_FAILURE(status)) return fail("the text is not valid UTF-8");
  return text;
}

std::string utf8_of(std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strToUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  status = U_ZERO_ERROR;
  // Same measure-then-fill steps as utf16_of.
  u_strToUTF8(bytes.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
  return bytes;
}

// "'€' (U+20AC) on line 3".
std::string describe_character(std::u16string_view text, std::size_t at, const UChar* character, int length) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < at && i < text.size(); ++i)
    if (text[i] == u'\n') ++line;
  // A character outside the first plane arrives as two surrogate units and is combined into one
  // code point.
  UChar32 code = length == 2 ? U16_GET_SUPPLEMENTARY(character[0], character[1]) : character[0];
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
  return "'" + utf8_of(std::u16string_view(reinterpret_cast<const char16_t*>(character), length)) + "' (" + number +
         ") on line " + std::to_string(line);
}

}  // namespace

Result<std::string> encoding_name(const std::string& encoding) {
  auto converter = open_converter(encoding);
  if (!converter) return converter.failure();
  return standard_name(converter->get());
}

Result<std::string> decode_text(std::string_view bytes, const std::string& encoding) {
  auto converter = open_converter(encoding);
  if (!converter) return converter.failure();
  UConverter* from = converter->get();
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(from, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);

  // No encoding gives more than two UTF-16 units for one byte.
  std::u16string text(bytes.size() * 2 + 2, u'\0');
  const char* source = bytes.data();
  UChar* target = reinterpret_cast<UChar*>(text.data());
  // Passing true as the flush argument marks the end of input, so bytes that start a character but
  // end the data report U_TRUNCATED_CHAR_FOUND instead of waiting for more.
  ucnv_toUnicode(from, &target, target + text.size(), &source, bytes.data() + bytes.size(), nullptr, true, &status);
  if (is_conversion_error(status)) {
    char invalid[32];
    int8_t length = sizeof invalid;
    UErrorCode ignored = U_ZERO_ERROR;
    ucnv_getInvalidChars(from, invalid, &length, &ignored);
    // source has already moved past the offending bytes, so their count is subtracted: two bad
    // bytes read up to offset 12 start at byte 10.
    const auto offset = static_cast<std::size_t>(source - bytes.data()) - static_cast<std::size_t>(length);
    if (status == U_TRUNCATED_CHAR_FOUND)
      return fail("the file ends inside a character of " + standard_name(from) + " (" + hex_bytes(invalid, length) +
                  " at byte " + std::to_string(offset) + ")");
    return fail(hex_bytes(invalid, length) + " at byte " + std::to_string(offset) + " is not a character of " +
                standard_name(from));
  }
  if (U_FAILURE(status)) return fail(std::string("the conversion from ") + standard_name(from) + " failed: " + u_errorName(status));
  // Only the units actually written are kept.
  text.resize(static_cast<std::size_t>(target - reinterpret_cast<UChar*>(text.data())));
  return utf8_of(text);
}

Result<std::string> encode_text(std::string_view utf8, const std::string& encoding) {
  auto converter = open_converter(encoding);
  if (!converter) return converter.failure();
  auto text = utf16_of(utf8);
  if (!text) return text.failure();
  UConverter* to = converter->get();
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(to, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);

  // The ICU macro gives room for this converter's largest output for the text, so the conversion
  // does not run out of target space.
  std::string bytes(UCNV_GET_MAX_BYTES_FOR_STRING(text->size(), ucnv_getMaxCharSize(to)), '\0');
  const UChar* start = reinterpret_cast<const UChar*>(text->data());
  const UChar* source = start;
  char* target = bytes.data();
  ucnv_fromUnicode(to, &target, target + bytes.size(), &source, start + text->size(), nullptr, true, &status);
  if (is_conversion_error(status)) {
    UChar invalid[4];
    int8_t length = 4;
    UErrorCode ignored = U_ZERO_ERROR;
    ucnv_getInvalidUChars(to, invalid, &length, &ignored);
    // Same adjustment as in decode_text, in UTF-16 units: a surrogate pair read up to unit 8
    // starts at unit 6.
    const auto at = static_cast<std::size_t>(source - start) - static_cast<std::size_t>(length);
    return fail(describe_character(*text, at, invalid, length) + " cannot be written in " + standard_name(to));
  }
  if (U_FAILURE(status)) return fail(std::string("the conversion to ") + standard_name(to) + " failed: " + u_errorName(status));
  bytes.resize(static_cast<std::size_t>(target - bytes.data()));
  return bytes;
}

}  // namespace inkpress::files
