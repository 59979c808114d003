#include "resume_record.hpp"

#define XXH_INLINE_ALL
#include <xxhash.h>
#include <zlib.h>

#include <array>
#include <cctype>

#include "word_body_end.hpp"
#include "zip_extra.hpp"

namespace officecli {
namespace {

// Version, thirteen 32-bit values, the 64-bit packed hash, the prefix (its
// length in one byte), the window (its length in two), and a CRC-32 of all
// that, so that a record damaged on its own is told from one that no longer
// matches its part.
constexpr unsigned char kVersion = 4;
constexpr std::size_t kValues = 13;
constexpr std::size_t kFixedSize = 1 + 4 * kValues + 8;
constexpr std::size_t kLongestPrefix = 0xff;

std::uint32_t crc_of(std::string_view bytes) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

void append_le(std::string& out, std::uint64_t value, int bytes) {
  for (int n = 0; n < bytes; ++n) out += static_cast<char>(value >> (8 * n) & 0xff);
}

std::uint64_t read_le(std::string_view bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int n = size - 1; n >= 0; --n) value = value << 8 | static_cast<unsigned char>(bytes[at + n]);
  return value;
}

// A prefix as the tool writes it before element names: nothing, or an XML
// name without colons followed by one. Anything else would put markup into
// the part.
bool is_prefix(std::string_view prefix) {
  if (prefix.empty()) return true;
  if (prefix.back() != ':' || prefix.size() < 2) return false;
  for (const char c : prefix.substr(0, prefix.size() - 1)) {
    const auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '_' || c == '-' || c == '.' || u >= 0x80)) return false;
  }
  return true;
}

}  // namespace

std::uint64_t packed_hash(std::string_view before, std::string_view after) {
  XXH3_state_t state;
  XXH3_64bits_reset(&state);
  XXH3_64bits_update(&state, before.data(), before.size());
  XXH3_64bits_update(&state, after.data(), after.size());
  return XXH3_64bits_digest(&state);
}

std::string encode_resume_record(const ResumeRecord& record) {
  const std::array<std::uint64_t, kValues> values = {
      record.packed_size,         record.plain_size,             record.crc,
      record.point.packed_offset, record.point.plain_offset,     record.point.crc_before,
      record.boundary.packed_offset, record.boundary.plain_offset, record.boundary.crc_before,
      record.empty_blocks,        record.relationships_crc,      record.relationships_size,
      record.tail_crc};
  if (record.prefix.size() > kLongestPrefix || record.window.size() > kQuickDictionaryBytes) return {};
  std::string out(1, static_cast<char>(kVersion));
  out.reserve(kFixedSize + 3 + record.prefix.size() + record.window.size() + 4);
  for (const std::uint64_t value : values) {
    if (value > 0xffffffffu) return {};
    append_le(out, value, 4);
  }
  append_le(out, record.packed_hash, 8);
  append_le(out, record.prefix.size(), 1);
  out += record.prefix;
  append_le(out, record.window.size(), 2);
  out += record.window;
  append_le(out, crc_of(out), 4);
  return out;
}

std::optional<ResumeRecord> stored_resume_record(std::string_view extra_fields) {
  const auto field = find_extra_field(extra_fields, kResumeFieldId);
  if (!field || field->size() < kFixedSize + 1 + 2 + 4 || static_cast<unsigned char>((*field)[0]) != kVersion)
    return std::nullopt;
  const std::string_view data = *field;
  const std::size_t body = data.size() - 4;
  if (read_le(data, body, 4) != crc_of(data.substr(0, body))) return std::nullopt;
  const std::size_t prefix_size = read_le(data, kFixedSize, 1);
  const std::size_t window_at = kFixedSize + 1 + prefix_size;
  if (window_at + 2 > body) return std::nullopt;
  const std::size_t window_size = read_le(data, window_at, 2);
  if (window_at + 2 + window_size != body || window_size > kQuickDictionaryBytes) return std::nullopt;

  std::array<std::uint64_t, kValues> values{};
  for (std::size_t n = 0; n < kValues; ++n) values[n] = read_le(data, 1 + 4 * n, 4);
  ResumeRecord record;
  record.packed_size = values[0];
  record.plain_size = values[1];
  record.crc = static_cast<std::uint32_t>(values[2]);
  record.point = {values[3], values[4], static_cast<std::uint32_t>(values[5])};
  record.boundary = {values[6], values[7], static_cast<std::uint32_t>(values[8])};
  record.empty_blocks = values[9];
  record.relationships_crc = static_cast<std::uint32_t>(values[10]);
  record.relationships_size = values[11];
  record.tail_crc = static_cast<std::uint32_t>(values[12]);
  record.packed_hash = read_le(data, 1 + 4 * kValues, 8);
  record.prefix = std::string(data.substr(kFixedSize + 1, prefix_size));
  record.window = std::string(data.substr(window_at + 2, window_size));
  if (!is_prefix(record.prefix)) return std::nullopt;
  return record;
}

std::optional<ResumeRecord> matching_resume_record(std::string_view extra_fields, std::string_view packed,
                                                   std::uint64_t plain_size, std::uint32_t crc) {
  auto record = stored_resume_record(extra_fields);
  if (!record || record->packed_size != packed.size() || record->plain_size != plain_size || record->crc != crc)
    return std::nullopt;
  const StreamPoint& point = record->point;
  const StreamPoint& boundary = record->boundary;
  // The offsets in order and inside the part, the window inside the text
  // before the boundary, the closing run's checksum completing the part's,
  // and every packed byte as written: the closing run is copied as packed.
  if (point.packed_offset > boundary.packed_offset || boundary.packed_offset > packed.size() ||
      point.plain_offset > boundary.plain_offset || boundary.plain_offset > plain_size ||
      record->window.size() > boundary.plain_offset ||
      crc32_combine(boundary.crc_before, record->tail_crc, static_cast<z_off_t>(plain_size - boundary.plain_offset)) != crc ||
      packed_hash(packed) != record->packed_hash)
    return std::nullopt;
  // The hash and the record's own checksum tell a record left behind by an
  // edit from a current one, but anyone can compute them: the boundary, the
  // kept text and the closing run are checked against the packed bytes, so
  // that no add packs against text that is not there or puts its paragraph
  // anywhere but right before the body's closing run.
  const auto closing_run =
      agreeing_closing_run(packed, point, boundary, record->window, record->tail_crc, plain_size - boundary.plain_offset);
  if (!closing_run) return std::nullopt;
  const auto body_end = find_body_end(*closing_run);
  if (!body_end || body_end->at != 0) return std::nullopt;
  return record;
}

}  // namespace officecli
