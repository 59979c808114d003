#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "deflate_append.hpp"

namespace officecli {

// What the next quick add to a packed part needs so that it unpacks nothing:
// the part's last boundary (right before its closing run, which is packed on
// its own after it), the plain text right before that boundary to pack the
// new text against, and a resume point from which a later packing again may
// start. It is kept in the part's entry of the zip directory as an extra
// field, which other readers skip, and trusted only while the entry is
// exactly as this tool wrote it: the entry's sizes and checksum and a hash of
// all its packed bytes are kept with it, and a record that does not match
// them is not used.
struct ResumeRecord {
  std::uint64_t packed_size = 0;
  std::uint64_t plain_size = 0;
  std::uint32_t crc = 0;
  std::uint64_t packed_hash = 0;  // packed_hash() of all the packed bytes
  StreamPoint point;
  StreamPoint boundary;
  std::uint64_t empty_blocks = 0;
  // The package's relationships (_rels/.rels) as stored when the record was
  // written: while they are stored the same, this part is the main part still.
  std::uint32_t relationships_crc = 0;
  std::uint64_t relationships_size = 0;
  std::uint32_t tail_crc = 0;  // CRC-32 of the plain text after the boundary
  std::string prefix;          // the namespace prefix of the closing run's elements
  std::string window;          // the last plain bytes before the boundary, at most kQuickDictionaryBytes
};

// The id of the extra field that holds the record.
inline constexpr std::uint16_t kResumeFieldId = 0x7069;

// The hash a record keeps of a part's packed bytes: far faster than a CRC-32
// over the whole part, which every add would otherwise pay.
std::uint64_t packed_hash(std::string_view before, std::string_view after = {});

// The field's data for `record`; empty when a value does not fit (the part
// is then written without one).
std::string encode_resume_record(const ResumeRecord& record);

// The record kept in `extra_fields` (an entry's extra fields in the zip
// directory), checked against its own checksum only; nothing when there is
// none or it is damaged.
std::optional<ResumeRecord> stored_resume_record(std::string_view extra_fields);

// The record kept in `extra_fields` when it matches the part as stored:
// `packed`, unpacking to `plain_size` bytes with checksum `crc`. Nothing when
// there is none, it is damaged or it does not match, its boundary, kept text
// and closing run checked on the packed bytes from its resume point on.
std::optional<ResumeRecord> matching_resume_record(std::string_view extra_fields, std::string_view packed,
                                                   std::uint64_t plain_size, std::uint32_t crc);

}  // namespace officecli
