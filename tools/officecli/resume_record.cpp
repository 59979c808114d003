#include "resume_record.hpp"

#include <zlib.h>

#include <array>

#include "zip_extra.hpp"

namespace officecli {
namespace {

// Version, thirteen 32-bit values, and a checksum of all that so that a
// record damaged on its own is told from one that no longer matches its part.
constexpr unsigned char kVersion = 3;
constexpr std::size_t kValues = 13;
constexpr std::size_t kBodySize = 1 + 4 * kValues;
constexpr std::size_t kRecordSize = kBodySize + 4;

std::uint32_t crc_of(std::string_view bytes) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

void append32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(value >> shift & 0xff);
}

std::uint32_t le32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int n = 3; n >= 0; --n) value = value << 8 | static_cast<unsigned char>(bytes[at + n]);
  return value;
}

}  // namespace

std::string encode_resume_record(const ResumeRecord& record) {
  const std::array<std::uint64_t, kValues> values = {
      record.packed_size,           record.plain_size,          record.crc,
      record.packed_crc,            record.point.packed_offset, record.point.plain_offset,
      record.point.crc_before,      record.boundary.packed_offset, record.boundary.plain_offset,
      record.boundary.crc_before,   record.empty_blocks,        record.relationships_crc,
      record.relationships_size};
  std::string out(1, static_cast<char>(kVersion));
  for (const std::uint64_t value : values) {
    if (value > 0xffffffffu) return {};
    append32(out, static_cast<std::uint32_t>(value));
  }
  append32(out, crc_of(out));
  return out;
}

std::optional<ResumeRecord> stored_resume_record(std::string_view extra_fields) {
  const auto field = find_extra_field(extra_fields, kResumeFieldId);
  if (!field || field->size() != kRecordSize || static_cast<unsigned char>((*field)[0]) != kVersion ||
      le32(*field, kBodySize) != crc_of(field->substr(0, kBodySize)))
    return std::nullopt;
  std::array<std::uint32_t, kValues> values{};
  for (std::size_t n = 0; n < kValues; ++n) values[n] = le32(*field, 1 + 4 * n);
  return ResumeRecord{values[0], values[1], values[2], values[3], {values[4], values[5], values[6]},
                      {values[7], values[8], values[9]}, values[10], values[11], values[12]};
}

std::optional<ResumeRecord> matching_resume_record(std::string_view extra_fields, std::string_view packed,
                                                   std::uint64_t plain_size, std::uint32_t crc) {
  const auto record = stored_resume_record(extra_fields);
  if (!record || record->packed_size != packed.size() || record->plain_size != plain_size || record->crc != crc ||
      record->boundary.packed_offset > packed.size() ||
      crc_of(packed.substr(0, record->boundary.packed_offset)) != record->packed_crc)
    return std::nullopt;
  return record;
}

}  // namespace officecli
