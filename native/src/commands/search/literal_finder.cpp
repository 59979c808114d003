#include "commands/search/literal_finder.hpp"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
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
  const std::size_t end = haystack.size() - n;  // last possible start
  std::size_t i = from;
#if defined(__x86_64__)
  // Most of a search's time is spent here: thirty-two positions at a time
  // where the processor can, which nearly every one of the last decade can.
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) {
    if (const std::size_t at = find_blocks_avx2(haystack.data(), end, i); at != std::string_view::npos) return at;
  }
#endif
#if defined(__SSE2__)
  if (const std::size_t at = find_blocks_sse2(haystack.data(), end, i); at != std::string_view::npos) return at;
#endif
  // The last positions, too few for a full block (and every position where
  // vector instructions are not available).
  for (; i <= end; ++i) {
    if ((haystack[i] | folds_[0]) == needle_[0] && matches_at(haystack.data() + i)) return i;
  }
  return std::string_view::npos;
}

#if defined(__SSE2__)
// Tests the full blocks of sixteen starts from `i` up to `end`; `i` is left
// at the first start not tested.
std::size_t LiteralFinder::find_blocks_sse2(const char* data, std::size_t end, std::size_t& i) const {
  const std::size_t last = needle_.size() - 1;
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
  return std::string_view::npos;
}
#endif

#if defined(__x86_64__)
// The same with blocks of thirty-two starts.
__attribute__((target("avx2"))) std::size_t LiteralFinder::find_blocks_avx2(const char* data, std::size_t end,
                                                                            std::size_t& i) const {
  const std::size_t last = needle_.size() - 1;
  const __m256i first_byte = _mm256_set1_epi8(needle_[0]);
  const __m256i first_fold = _mm256_set1_epi8(folds_[0]);
  const __m256i last_byte = _mm256_set1_epi8(needle_[last]);
  const __m256i last_fold = _mm256_set1_epi8(folds_[last]);
  for (; i + 32 <= end + 1; i += 32) {
    const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + last));
    const __m256i both = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(head, first_fold), first_byte),
                                          _mm256_cmpeq_epi8(_mm256_or_si256(tail, last_fold), last_byte));
    for (auto mask = static_cast<unsigned>(_mm256_movemask_epi8(both)); mask != 0; mask &= mask - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      if (matches_at(data + at)) return at;
    }
  }
  return std::string_view::npos;
}
#endif

}  // namespace inkpress::search
