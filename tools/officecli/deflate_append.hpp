#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace officecli {

// Raw deflate streams that can be extended in the middle without unpacking
// and packing them whole: a part written with a byte-aligned block boundary
// just before its closing run of text can later take new text at that point
// by keeping the packed bytes before the boundary as they are and packing
// only the new text and the closing run after them.

// Packs `text` (deflate level 1, no zlib header) so that the stream ends on
// a byte-aligned block boundary after text[0, split) and packs the rest as
// its final block.
std::string deflate_with_boundary(std::string_view text, std::size_t split);

// What a walk through a packed part finds at its last byte-aligned boundary.
struct StreamEnd {
  std::size_t packed_offset = 0;  // packed bytes before the boundary
  std::size_t plain_offset = 0;   // plain bytes before the boundary
  std::uint32_t crc_before = 0;   // CRC-32 of those plain bytes
  std::size_t empty_blocks = 0;   // in the whole stream: one per flush to a boundary
  std::string_view window() const { return std::string_view(buffer).substr(window_at, tail_at - window_at); }
  std::string_view tail() const { return std::string_view(buffer).substr(tail_at); }

  // The plain text unpacked last: up to kWindowBytes before the boundary
  // (what new text may refer back to), then everything after it.
  std::string buffer;
  std::size_t window_at = 0, tail_at = 0;
};

// Plain text kept from before a boundary: what new text may refer back to.
// New paragraphs find their matches in the last few paragraphs; a 16 KB
// dictionary packs them as well as a full 32 KB window (measured: +0.1% on a
// 1,000-paragraph export) at half the memory touched and time spent loading it.
inline constexpr std::size_t kWindowBytes = 16 * 1024;

// Unpacks `packed` in a small rolling buffer and returns its last byte-aligned
// boundary before the final block. Nothing when the stream is damaged, does not
// end where the packed bytes end, unpacks to other than `plain_size` bytes or
// to another checksum than `crc`, has no such boundary, or has more than
// `longest_tail` bytes after it.
std::optional<StreamEnd> find_stream_end(std::string_view packed, std::uint64_t plain_size, std::uint32_t crc,
                                         std::size_t longest_tail);

// The packed bytes that follow a stream cut at `end`'s boundary so that it
// unpacks to the text before the boundary, then `insert`, then `end.tail`.
std::string deflate_continuation(const StreamEnd& end, std::string_view insert);

}  // namespace officecli
