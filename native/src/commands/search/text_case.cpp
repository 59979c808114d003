/*
 * Lowers UTF-8 text, shifting A to Z by hand when every byte is ASCII and using ICU's root-locale
 * lowering otherwise. LoweredText keeps ICU's edit record beside the lowered text, so that offsets
 * found in the lowered text can be turned back into whole characters of the original. A table of
 * lowering images, built on first use from every character that changes when lowercased, answers
 * which characters only ever come from themselves and which non-ASCII ones lower to ASCII.
 */
#include "commands/search/text_case.hpp"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>

namespace inkpress::search {
namespace {

constexpr const char* kRootLocale = "";

// `edits`, when given, records what changed, character by character.
std::string icu_lower_case(std::string_view text, icu::Edits* edits = nullptr) {
  std::string lowered;
  // The extra eighth leaves room for lowerings that lengthen the text.
  lowered.reserve(text.size() + text.size() / 8);
  icu::StringByteSink<std::string> sink(&lowered);
  UErrorCode error = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower(kRootLocale, 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                            edits, error);
  return lowered;
}

// What lower-casing can turn other characters into, learnt once from ICU:
// every character of every lowering, alone and after a letter (a final
// capital sigma lowers differently there), and the characters outside ASCII
// whose lowering holds ASCII.
struct LoweringImages {
  icu::UnicodeSet produced;
  std::vector<std::string> non_ascii_to_ascii;

  LoweringImages() {
    UErrorCode error = U_ZERO_ERROR;
    icu::UnicodeSet changing(u"[:Changes_When_Lowercased:]", error);
    for (int32_t r = 0; r < changing.getRangeCount(); ++r) {
      for (UChar32 c = changing.getRangeStart(r); c <= changing.getRangeEnd(r); ++c) note(c);
    }
    produced.freeze();
  }

  void note(UChar32 c) {
    std::string character;
    icu::UnicodeString(c).toUTF8String(character);
    const std::string alone = icu_lower_case(character);
    // The leading "a" is one byte and stays one byte once lowered, so dropping the first byte
    // leaves just this character's lowering after a letter.
    const std::string after_letter = icu_lower_case("a" + character).substr(1);
    for (const std::string& image : {alone, after_letter}) {
      produced.addAll(icu::UnicodeString::fromUTF8(image));
      // A failed is_ascii_free check means the image holds at least one byte below 0x80. The find
      // keeps a character listed only once when both of its images hold ASCII.
      if (c >= 0x80 && !is_ascii_free(image) &&
          std::find(non_ascii_to_ascii.begin(), non_ascii_to_ascii.end(), character) == non_ascii_to_ascii.end())
        non_ascii_to_ascii.push_back(character);
    }
  }

  static bool is_ascii_free(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
  }
};

const LoweringImages& lowering_images() {
  // Built on the first call and shared by every later one.
  static const LoweringImages images;
  return images;
}

}  // namespace

bool is_ascii(std::string_view bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    // The mask picks the top bit of each of the eight bytes, so any byte of 0x80 or more makes the
    // word fail.
    if (word & 0x8080808080808080ULL) return false;
  }
  for (; i < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  return true;
}

std::string lower_case(std::string_view text) {
  if (!is_ascii(text)) return icu_lower_case(text);
  std::string lowered(text);
  for (char& byte : lowered)
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte + ('a' - 'A'));
  return lowered;
}

// edits_ is declared before lowered_, so it already exists when this initializer fills it. ASCII
// text skips ICU and leaves edits_ empty.
LoweredText::LoweredText(std::string_view text)
    : lowered_(is_ascii(text) ? lower_case(text) : icu_lower_case(text, &edits_)) {}

std::pair<std::size_t, std::size_t> LoweredText::source_range(std::size_t start, std::size_t end) const {
  // Unchanged spans map byte for byte; a change (one character lowered into
  // others) maps as a whole. ASCII text has no edits: everything is unchanged.
  icu::Edits::Iterator span = edits_.getFineIterator();
  UErrorCode error = U_ZERO_ERROR;
  auto source_of = [&](std::size_t lowered, bool closing) -> std::size_t {
    // When no span is found, as with the empty edits of ASCII text, offsets map one to one.
    if (!span.findDestinationIndex(static_cast<int32_t>(lowered), error) || U_FAILURE(error))
      return lowered + (closing ? 1 : 0);
    const auto source = static_cast<std::size_t>(span.sourceIndex());
    const auto destination = static_cast<std::size_t>(span.destinationIndex());
    if (!span.hasChange()) return source + (lowered - destination) + (closing ? 1 : 0);
    // In "İx", the two bytes of İ lower to three, and x moves from byte 2 to byte 3. Lowered [0,1)
    // falls inside the change and gives [0,2). Lowered [3,4) lands in an unchanged span with
    // source 2 and destination 3, giving [2,3).
    return closing ? source + static_cast<std::size_t>(span.oldLength()) : source;
  };
  const std::size_t from = source_of(start, false);
  // Using end - 1 locates the last byte inside the range; the closing flag then turns that byte
  // back into an exclusive end.
  return {from, source_of(end - 1, true)};
}

const std::vector<std::string>& non_ascii_lowering_to_ascii() { return lowering_images().non_ascii_to_ascii; }

bool lowers_only_from_itself(char32_t character) {
  const auto c = static_cast<UChar32>(character);
  return !u_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_LOWERCASED) && !lowering_images().produced.contains(c);
}

}  // namespace inkpress::search
