#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace officecli {

// Raw deflate streams that can be extended in the middle without unpacking
// and packing them whole: a part written with a byte-aligned block boundary
// just before its closing run of text can later take new text at that point
// by keeping the packed bytes before the boundary as they are and packing
// only the new text and the closing run after them.

// A byte-aligned block boundary of a packed stream: the packed and plain
// bytes before it and the CRC-32 of that plain text. A resume point is one
// after which nothing refers back to the text before it (the stream's
// start, or a full flush): the stream can be unpacked from there on its own.
struct StreamPoint {
  std::size_t packed_offset = 0;
  std::size_t plain_offset = 0;
  std::uint32_t crc_before = 0;
};

struct PackedText {
  std::string bytes;
  StreamPoint resume;
  StreamPoint boundary;           // the last one, before the final block
  std::size_t empty_blocks = 0;   // as find_stream_end counts them
};

// Packs `text` (deflate level 1, no zlib header) so that the stream ends on
// a byte-aligned block boundary after text[0, split) and packs the rest as
// its final block. A full flush kWindowBytes before the boundary makes a
// resume point, so that a later add need unpack only from there. With a
// `dictionary` (the plain text right before `text`), the stream continues
// packed bytes that unpack to it, cut at a resume point, and may refer back
// into it.
PackedText deflate_with_boundary(std::string_view text, std::size_t split, std::string_view dictionary = {});

// The most of the text before a point that packing after it can refer back to.
inline constexpr std::size_t kLargestDictionary = 32 * 1024;

// The last kLargestDictionary bytes (all of them when there are fewer) of
// the plain text that packed[0, point.packed_offset) unpacks to. Nothing when
// those bytes are damaged or do not unpack exactly to point.plain_offset bytes
// of checksum point.crc_before, cut at a block boundary.
std::optional<std::string> unpack_dictionary_before(std::string_view packed, const StreamPoint& point);

// What a walk through a packed part finds at its last byte-aligned boundary.
struct StreamEnd {
  std::size_t packed_offset = 0;  // packed bytes before the boundary
  std::size_t plain_offset = 0;   // plain bytes before the boundary
  std::uint32_t crc_before = 0;   // CRC-32 of those plain bytes
  std::size_t empty_blocks = 0;   // from where unpacking started: one per flush to a boundary
  std::string_view window() const { return std::string_view(buffer.get() + window_at, tail_at - window_at); }
  std::string_view unpacked() const { return std::string_view(buffer.get(), size); }
  std::string_view tail() const { return std::string_view(buffer.get() + tail_at, size - tail_at); }

  // The plain text unpacked last: up to kWindowBytes before the boundary
  // (what new text may refer back to, never before where unpacking
  // started), then everything after it.
  std::unique_ptr<char[]> buffer;
  std::size_t size = 0, window_at = 0, tail_at = 0;
};

// Plain text kept from before a boundary: what new text may refer back to,
// and how far before it a whole packing puts its resume point. New paragraphs
// find their matches in the last few paragraphs; a 4 KB dictionary packs
// them nearly as well as a full 32 KB window (measured on a 1,000-paragraph
// export: +0.15% against 8 KB, which was +0.1% against 16 KB, itself +0.1%
// against 32 KB) at a fraction of the memory touched and of the time spent
// unpacking it (every add unpacks it again) and loading it into the packer.
inline constexpr std::size_t kWindowBytes = 4 * 1024;

// Unpacks `packed` in a small rolling buffer and returns its last byte-aligned
// boundary before the final block. Nothing when the stream is damaged, does not
// end where the packed bytes end, unpacks to other than `plain_size` bytes or
// to another checksum than `crc`, has no such boundary, or has more than
// `longest_tail` bytes after it.
std::optional<StreamEnd> find_stream_end(std::string_view packed, std::uint64_t plain_size, std::uint32_t crc,
                                         std::size_t longest_tail);

// The same for a stream whose resume point and last boundary are known (kept
// from when it was written, with the count of its empty blocks): only the
// stretch from the resume point on is unpacked. Nothing, besides the cases
// above, when the stream refers back before `from`, when the text before the
// boundary has another length or checksum than it says, or when the stretch is longer than this unpacks in
// one piece.
std::optional<StreamEnd> resume_stream_end(std::string_view packed, std::uint64_t plain_size, std::uint32_t crc,
                                           std::size_t longest_tail, const StreamPoint& from, const StreamPoint& boundary,
                                           std::size_t empty_blocks);

struct Continuation {
  std::string bytes;
  std::size_t boundary = 0;  // packed bytes before its own last boundary
};

// The packed bytes that follow a stream cut at `end`'s boundary so that it
// unpacks to the text before the boundary, then `insert`, then `end.tail`,
// with a boundary again between `insert` and the tail.
Continuation deflate_continuation(const StreamEnd& end, std::string_view insert);

}  // namespace officecli
