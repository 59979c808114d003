#include "deflate_append.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "tool_error.hpp"

namespace officecli {
namespace {

// Level 1 with a smaller hash table than zlib's default: most of the size
// gain of deflate for a fraction of its time and memory, which matters when
// the same document is rewritten once per element.
constexpr int kLevel = 1;
constexpr int kMemoryLevel = 5;
// The new text of an append is a paragraph or so, and a closing run a few
// hundred bytes; they refer back only to a dictionary of
// kQuickDictionaryBytes, so a window and a hash table sized to that pack them
// as well and spare the pages (faults are most of what a short-lived process
// costs) of full ones.
constexpr int kAppendLevel = 6;
constexpr int kAppendWindowBits = 12;
constexpr int kAppendMemoryLevel = 4;
static_assert(std::size_t{1} << kAppendWindowBits >= 2 * kQuickDictionaryBytes, "the window holds the whole dictionary");
// A resumed add unpacks the text from the resume point on in one piece: the
// dictionary, the paragraphs added since the part was last packed whole and
// the closing run. Longer than this, it walks the whole stream instead.
constexpr std::size_t kLongestResumedStretch = 4 << 20;
constexpr std::size_t kLargestOutputStretch = 64 * 1024;

class Deflater {
 public:
  Deflater(int level, int window_bits, int memory_level) {
    if (deflateInit2(&stream_, level, Z_DEFLATED, -window_bits, memory_level, Z_DEFAULT_STRATEGY) != Z_OK)
      throw ToolError("out of memory");
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  void set_dictionary(std::string_view text) {
    deflateSetDictionary(&stream_, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  }

  // Packs `text` into `out` and ends with `flush` (Z_SYNC_FLUSH or Z_FINISH).
  void pack(std::string_view text, int flush, std::string& out) {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream_.avail_in = static_cast<uInt>(text.size());
    for (;;) {
      // Room for a stretch of output at a time: sized for the whole input,
      // growing the string would fill (and the process fault in) as many
      // bytes again as the input holds, where the packed text needs a
      // fraction of that.
      const std::size_t used = out.size();
      const std::size_t room = std::min<std::size_t>(deflateBound(&stream_, stream_.avail_in) + 16, kLargestOutputStretch);
      out.resize(used + room);
      stream_.next_out = reinterpret_cast<Bytef*>(out.data() + used);
      stream_.avail_out = static_cast<uInt>(room);
      const int status = deflate(&stream_, flush);
      out.resize(used + room - stream_.avail_out);
      if (status == Z_STREAM_END) return;
      if (status != Z_OK && status != Z_BUF_ERROR) throw ToolError("packing a part failed");
      // A flush that left room has written everything; one that found
      // nothing more to write says so with Z_BUF_ERROR.
      if (flush != Z_FINISH && (stream_.avail_out != 0 || status == Z_BUF_ERROR)) return;
    }
  }

 private:
  z_stream stream_{};
};

class Inflater {
 public:
  Inflater() {
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw ToolError("out of memory");
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
};

}  // namespace

PackedText deflate_with_boundary(std::string_view text, std::size_t split, std::string_view dictionary) {
  Deflater deflater(kLevel, MAX_WBITS, kMemoryLevel);
  if (!dictionary.empty()) deflater.set_dictionary(dictionary);
  PackedText out;
  out.bytes.reserve(text.size() / 4 + 64);
  // The text right after the full flush is packed without what precedes it,
  // which costs a few hundred bytes once per whole packing.
  if (split > kWindowBytes) {
    const std::string_view before = text.substr(0, split - kWindowBytes);
    deflater.pack(before, Z_FULL_FLUSH, out.bytes);
    out.resume.packed_offset = out.bytes.size();
    out.resume.plain_offset = before.size();
    out.resume.crc_before =
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(before.data()), static_cast<uInt>(before.size())));
  }
  deflater.pack(text.substr(out.resume.plain_offset, split - out.resume.plain_offset), Z_SYNC_FLUSH, out.bytes);
  out.boundary = {out.bytes.size(), split,
                  static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(split)))};
  out.bytes += deflate_alone(text.substr(split));
  // The sync flush's, and the full flush's when there is one.
  out.empty_blocks = out.resume.packed_offset > 0 ? 2 : 1;
  return out;
}

std::optional<std::string> unpack_dictionary_before(std::string_view packed, const StreamPoint& point) {
  if (point.packed_offset > packed.size()) return std::nullopt;
  Inflater inflater;
  z_stream& stream = inflater.stream();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(point.packed_offset);
  // buffer[0, fill) holds the last plain bytes; the dictionary is its end.
  const std::size_t capacity = 2 * kLargestDictionary;
  std::string buffer(capacity, '\0');
  std::size_t fill = 0, total = 0;
  std::uint32_t running = 0;
  int status = Z_OK;
  while (stream.avail_in > 0 && status == Z_OK) {
    if (fill == capacity) {
      std::memmove(buffer.data(), buffer.data() + capacity - kLargestDictionary, kLargestDictionary);
      fill = kLargestDictionary;
    }
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data() + fill);
    stream.avail_out = static_cast<uInt>(capacity - fill);
    status = inflate(&stream, Z_BLOCK);
    const std::size_t produced = capacity - fill - stream.avail_out;
    running = static_cast<std::uint32_t>(crc32(running, reinterpret_cast<const Bytef*>(buffer.data() + fill), static_cast<uInt>(produced)));
    fill += produced;
    total += produced;
    if (total > point.plain_offset) return std::nullopt;
  }
  // All of it unpacked, ending on a block boundary (no final block before it).
  const bool at_block_end = (stream.data_type & 128) != 0 && (stream.data_type & 64) == 0;
  if (status != Z_OK || stream.avail_in != 0 || !at_block_end || total != point.plain_offset || running != point.crc_before)
    return std::nullopt;
  const std::size_t kept = std::min(fill, kLargestDictionary);
  buffer.erase(0, fill - kept);
  buffer.resize(kept);
  return buffer;
}

std::optional<StreamEnd> find_stream_end(std::string_view packed, std::uint64_t plain_size, std::uint32_t crc,
                                         std::size_t longest_tail) {
  Inflater inflater;
  z_stream& stream = inflater.stream();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());

  // buffer[0, fill) holds plain bytes from `base` on: always the last
  // kWindowBytes, and everything from the boundary's window on while the
  // text after the boundary stays short enough to be a closing run. It is
  // left uninitialised: only what is unpacked into it is ever touched.
  const std::size_t capacity = kWindowBytes + std::max<std::size_t>(longest_tail, 16 * 1024);
  std::unique_ptr<char[]> buffer(new char[capacity]);
  std::size_t fill = 0, base = 0, total = 0;
  std::uint32_t running = 0;  // the CRC-32 of nothing is 0
  std::optional<StreamEnd> end;
  std::size_t empty_blocks = 0, total_at_block_end = total;
  for (;;) {
    if (fill == capacity) {
      std::size_t keep_from = total - kWindowBytes;
      if (end && end->plain_offset - std::min(end->plain_offset, kWindowBytes) > base)
        keep_from = std::min(keep_from, end->plain_offset - kWindowBytes);
      else if (end && end->plain_offset < total)
        end.reset();  // its tail is too long to be a closing run
      std::memmove(buffer.get(), buffer.get() + (keep_from - base), total - keep_from);
      fill = total - keep_from;
      base = keep_from;
    }
    stream.next_out = reinterpret_cast<Bytef*>(buffer.get() + fill);
    stream.avail_out = static_cast<uInt>(capacity - fill);
    const int status = inflate(&stream, Z_BLOCK);
    const std::size_t produced = capacity - fill - stream.avail_out;
    running = crc32(running, reinterpret_cast<const Bytef*>(buffer.get() + fill), static_cast<uInt>(produced));
    fill += produced;
    total += produced;
    if (total > plain_size) return std::nullopt;
    if (status == Z_STREAM_END) break;
    if (status != Z_OK) return std::nullopt;
    const bool at_block_end = (stream.data_type & 128) != 0;
    if (at_block_end) {
      if (total == total_at_block_end) ++empty_blocks;
      total_at_block_end = total;
    }
    if (at_block_end && (stream.data_type & 64) == 0 && (stream.data_type & 7) == 0) {
      end = StreamEnd{};
      end->packed_offset = stream.total_in;
      end->plain_offset = total;
      end->crc_before = running;
    }
  }
  if (stream.total_in != packed.size() || total != plain_size || running != crc || !end) return std::nullopt;
  if (total - end->plain_offset > longest_tail || end->plain_offset < base) return std::nullopt;
  const std::size_t window_from = end->plain_offset - std::min(end->plain_offset - base, kWindowBytes);
  end->empty_blocks = empty_blocks;
  end->buffer = std::move(buffer);
  end->size = fill;
  end->window_at = window_from - base;
  end->tail_at = end->plain_offset - base;
  return end;
}

std::optional<StreamEnd> resume_stream_end(std::string_view packed, std::uint64_t plain_size, std::uint32_t crc,
                                           std::size_t longest_tail, const StreamPoint& from, const StreamPoint& boundary,
                                           std::size_t empty_blocks) {
  if (from.packed_offset > boundary.packed_offset || boundary.packed_offset > packed.size() ||
      from.plain_offset > boundary.plain_offset || boundary.plain_offset > plain_size ||
      plain_size - boundary.plain_offset > longest_tail || plain_size - from.plain_offset > kLongestResumedStretch)
    return std::nullopt;
  // One call that unpacks the whole stretch into a buffer that holds it
  // spares inflate its own copy of the window.
  const std::size_t stretch = plain_size - from.plain_offset;
  std::unique_ptr<char[]> buffer(new char[stretch + 1]);
  Inflater inflater;
  z_stream& stream = inflater.stream();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + from.packed_offset));
  stream.avail_in = static_cast<uInt>(packed.size() - from.packed_offset);
  stream.next_out = reinterpret_cast<Bytef*>(buffer.get());
  stream.avail_out = static_cast<uInt>(stretch + 1);
  // Anything but the end of the stream exactly at the end of the packed
  // bytes: damaged, refers back before `from`, or another length.
  if (inflate(&stream, Z_FINISH) != Z_STREAM_END || stream.avail_in != 0 || stream.total_out != stretch)
    return std::nullopt;

  const std::size_t before = boundary.plain_offset - from.plain_offset;
  const auto crc_of = [&](std::size_t at, std::size_t size) {
    return crc32(0, reinterpret_cast<const Bytef*>(buffer.get() + at), static_cast<uInt>(size));
  };
  const uLong crc_before = crc32_combine(from.crc_before, crc_of(0, before), static_cast<z_off_t>(before));
  if (crc_before != boundary.crc_before ||
      crc32_combine(crc_before, crc_of(before, stretch - before), static_cast<z_off_t>(stretch - before)) != crc)
    return std::nullopt;

  StreamEnd end;
  end.packed_offset = boundary.packed_offset;
  end.plain_offset = boundary.plain_offset;
  end.crc_before = static_cast<std::uint32_t>(crc_before);
  end.empty_blocks = empty_blocks;
  end.buffer = std::move(buffer);
  end.size = stretch;
  end.window_at = before - std::min(before, kWindowBytes);
  end.tail_at = before;
  return end;
}

std::optional<std::string> agreeing_closing_run(std::string_view packed, const StreamPoint& from,
                                                const StreamPoint& boundary, std::string_view window,
                                                std::uint32_t tail_crc, std::uint64_t tail_size) {
  if (from.packed_offset > boundary.packed_offset || boundary.packed_offset > packed.size() ||
      from.plain_offset > boundary.plain_offset || tail_size > kLongestResumedStretch ||
      boundary.plain_offset - from.plain_offset > kLongestResumedStretch - tail_size)
    return std::nullopt;
  const std::size_t before = boundary.plain_offset - from.plain_offset;
  if (window.size() > before) return std::nullopt;

  // The text before the boundary: every packed byte taken, on a block
  // boundary that is not the final block, with no bits left over.
  std::string text(before + 1, '\0');
  {
    Inflater inflater;
    z_stream& stream = inflater.stream();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + from.packed_offset));
    stream.avail_in = static_cast<uInt>(boundary.packed_offset - from.packed_offset);
    stream.next_out = reinterpret_cast<Bytef*>(text.data());
    stream.avail_out = static_cast<uInt>(text.size());
    int status = Z_OK;
    while (status == Z_OK && stream.avail_in > 0) status = inflate(&stream, Z_BLOCK);
    const bool at_block_end = (stream.data_type & 128) != 0 && (stream.data_type & 64) == 0 && (stream.data_type & 7) == 0;
    if ((status != Z_OK && status != Z_BUF_ERROR) || stream.avail_in != 0 || !at_block_end || stream.total_out != before)
      return std::nullopt;
  }
  text.resize(before);
  const auto crc_of = [](std::string_view bytes) {
    return crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
  };
  if (crc32_combine(from.crc_before, crc_of(text), static_cast<z_off_t>(before)) != boundary.crc_before ||
      std::string_view(text).substr(before - window.size()) != window)
    return std::nullopt;

  // The closing run: the final block, referring back to nothing.
  std::string tail(static_cast<std::size_t>(tail_size) + 1, '\0');
  Inflater inflater;
  z_stream& stream = inflater.stream();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + boundary.packed_offset));
  stream.avail_in = static_cast<uInt>(packed.size() - boundary.packed_offset);
  stream.next_out = reinterpret_cast<Bytef*>(tail.data());
  stream.avail_out = static_cast<uInt>(tail.size());
  if (inflate(&stream, Z_FINISH) != Z_STREAM_END || stream.avail_in != 0 || stream.total_out != tail_size) return std::nullopt;
  tail.resize(static_cast<std::size_t>(tail_size));
  if (crc_of(tail) != tail_crc) return std::nullopt;
  return tail;
}

std::string quick_dictionary(std::string_view before, std::string_view added) {
  if (added.size() >= kQuickDictionaryBytes) return std::string(added.substr(added.size() - kQuickDictionaryBytes));
  const std::size_t from_before = std::min(before.size(), kQuickDictionaryBytes - added.size());
  std::string out;
  out.reserve(from_before + added.size());
  out.append(before.substr(before.size() - from_before));
  out.append(added);
  return out;
}

std::string deflate_after(std::string_view dictionary, std::string_view insert) {
  Deflater deflater(kAppendLevel, kAppendWindowBits, kAppendMemoryLevel);
  deflater.set_dictionary(dictionary.substr(dictionary.size() - std::min(dictionary.size(), kQuickDictionaryBytes)));
  std::string out;
  out.reserve(insert.size() + 64);
  deflater.pack(insert, Z_SYNC_FLUSH, out);
  return out;
}

std::string deflate_alone(std::string_view text) {
  Deflater deflater(kAppendLevel, kAppendWindowBits, kAppendMemoryLevel);
  std::string out;
  out.reserve(text.size() + 64);
  deflater.pack(text, Z_FINISH, out);
  return out;
}

}  // namespace officecli
