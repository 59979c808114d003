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
  StreamPoint boundary;           // the last one, before the closing run
  std::size_t empty_blocks = 0;   // as find_stream_end counts them
};

// Packs `text` (deflate level 1, no zlib header) so that the stream ends on
// a byte-aligned block boundary after text[0, split), followed by the rest
// packed on its own as the final block: nothing in it refers back, so its
// packed bytes stay valid after any other text. A full flush kWindowBytes
// before the boundary makes a resume point, so that a later packing need
// unpack only from there. With a `dictionary` (the plain text right before
// `text`), the stream continues packed bytes that unpack to it, cut at a
// resume point, and may refer back into it.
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

// How far before a boundary a whole packing puts its resume point, and how
// much of the plain text before a boundary a walk keeps: a packing again
// from the resume point unpacks at least this much, and no more than the
// paragraphs added since.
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

// The closing run of a part, when its packed bytes hold what a record kept
// beside them says of them, checked on the bytes themselves, which anyone may
// have rewritten along with the record: from the resume point `from` they
// unpack on their own to the text before `boundary` (its checksum continuing
// from's to boundary's, its end equal to `window`), stopping on a
// byte-aligned block boundary exactly at boundary.packed_offset; the rest is
// a final block that unpacks alone to `tail_size` bytes of checksum
// `tail_crc`, which are returned. Nothing when any of that fails, or when the
// stretches are longer than a resumed add unpacks.
std::optional<std::string> agreeing_closing_run(std::string_view packed, const StreamPoint& from,
                                                const StreamPoint& boundary, std::string_view window,
                                                std::uint32_t tail_crc, std::uint64_t tail_size);

// The plain text a quick add packs its new text against, kept with the part
// so that no add has to unpack it: the end of the last paragraph or so. New
// paragraphs find most of their matches there (measured on a 1,000-paragraph
// export: 70 packed bytes a paragraph against 63 with 4 KB, 82 with 512).
inline constexpr std::size_t kQuickDictionaryBytes = 1024;

// The last kQuickDictionaryBytes (all when there are fewer) of `before`
// followed by `added`.
std::string quick_dictionary(std::string_view before, std::string_view added);

// `insert` packed as blocks that continue a stream cut at a byte-aligned
// boundary after `dictionary` (the plain text right before it), ending on
// such a boundary again.
std::string deflate_after(std::string_view dictionary, std::string_view insert);

// `text` packed as the final block of a stream, referring back to nothing
// before it: it can follow any stream cut at a byte-aligned boundary.
std::string deflate_alone(std::string_view text);

}  // namespace officecli
