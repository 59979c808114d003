#include "commands/search/literal_finder.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace inkpress::search {
namespace {

bool is_ascii_letter(unsigned char byte) { return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'; }

}  // namespace

LiteralFinder::LiteralFinder(std::string_view needle, Case mode)
    : needle_(needle), folds_(needle.size(), '\0'), folding_(mode == Case::FoldAscii) {
  if (!folding_) return;
  for (std::size_t i = 0; i < needle_.size(); ++i) {
    const auto byte = static_cast<unsigned char>(needle_[i]);
    if (!is_ascii_letter(byte)) continue;
    // A letter ORed with 0x20 is its lower case, and only its two cases give
    // that value, so comparing (byte | 0x20) never lets anything else through.
    needle_[i] = static_cast<char>(byte | 0x20);
    folds_[i] = 0x20;
  }
}

bool LiteralFinder::matches_at(const char* candidate) const {
  if (!folding_) return std::memcmp(candidate, needle_.data(), needle_.size()) == 0;
  for (std::size_t i = 0; i < needle_.size(); ++i)
    if ((candidate[i] | folds_[i]) != needle_[i]) return false;
  return true;
}

std::size_t LiteralFinder::find(std::string_view haystack, std::size_t from) const {
  const std::size_t n = needle_.size();
  if (haystack.size() < n) return std::string_view::npos;
  const char* data = haystack.data();
  const std::size_t last = n - 1;
  const std::size_t end = haystack.size() - n;  // last possible start
  std::size_t i = from;

#if defined(__SSE2__)
  const __m128i first_byte = _mm_set1_epi8(needle_[0]);
  const __m128i first_fold = _mm_set1_epi8(folds_[0]);
  const __m128i last_byte = _mm_set1_epi8(needle_[last]);
  const __m128i last_fold = _mm_set1_epi8(folds_[last]);
  for (; i + 16 <= end + 1; i += 16) {
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + last));
    const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(head, first_fold), first_byte),
                                       _mm_cmpeq_epi8(_mm_or_si128(tail, last_fold), last_byte));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(both)); mask != 0; mask &= mask - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      if (matches_at(data + at)) return at;
    }
  }
#endif
  // The last positions, too few for a full block (and every position where
  // vector instructions are not available).
  for (; i <= end; ++i) {
    if ((data[i] | folds_[0]) == needle_[0] && matches_at(data + i)) return i;
  }
  return std::string_view::npos;
}

}  // namespace inkpress::search
