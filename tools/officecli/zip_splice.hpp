#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace officecli {

// A zip archive in which the data of one entry is replaced and everything
// else is copied as it is. Written in order: `before`, `local_header`, the
// new packed data, `after`, `directory`.
struct SplicedArchive {
  std::string_view before;  // the archive up to the entry's local header
  std::string local_header;
  std::string_view after;   // the entries that follow it, up to the directory
  std::string directory;    // the central directory and its end record, offsets updated
};

// The new data of the entry: raw deflate bytes of a plain text of `plain_size`
// bytes with checksum `crc`. The entry's extra field `field_id` in the
// directory is replaced by one holding `field` (dropped when it is empty).
struct DeflatedData {
  std::uint64_t packed_size = 0;
  std::uint32_t crc = 0;
  std::uint64_t plain_size = 0;
  std::uint16_t field_id = 0;
  std::string_view field;
};

// Splices new data into the entry named `name` of `archive`. Nothing when the
// archive has a form this does not handle — zip64, split archives, an entry
// that is missing, encrypted or not laid out as its directory says — so that
// the caller writes the archive anew instead.
std::optional<SplicedArchive> splice_entry(std::string_view archive, std::string_view name, const DeflatedData& data);

}  // namespace officecli
