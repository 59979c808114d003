#pragma once

// Finds a literal byte string in a large buffer. Sixteen or thirty-two
// positions are tested at once against the needle's first and last bytes; only positions where
// both agree are compared in full. With ASCII folding, the letters A-Z and
// a-z are equal; every other byte must match exactly.

#include <cstddef>
#include <string>
#include <string_view>

namespace inkpress::search {

class LiteralFinder {
 public:
  enum class Case { Exact, FoldAscii };

  // `needle` must not be empty.
  LiteralFinder(std::string_view needle, Case mode);

  // First position at or after `from` where the needle starts, or npos.
  std::size_t find(std::string_view haystack, std::size_t from = 0) const;

  std::size_t size() const { return needle_.size(); }

 private:
  bool matches_at(const char* candidate) const;
#if defined(__SSE2__)
  std::size_t find_blocks_sse2(const char* data, std::size_t end, std::size_t& i) const;
#endif
#if defined(__x86_64__)
  std::size_t find_blocks_avx2(const char* data, std::size_t end, std::size_t& i) const;
#endif

  std::string needle_;  // lower-cased when folding
  std::string folds_;   // per needle byte: 0x20 for an ASCII letter when folding, else 0
  bool folding_;
};

}  // namespace inkpress::search
