#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace officecli {

// The central directory of a zip archive held in memory, read straight from
// its bytes: an Office file is read once per run, and finding the directory
// this way spares the scan a general reader makes over the archive's last
// 64 KB for records that a small archive does not have.

// One entry as the directory lists it; sizes and offset from its zip64
// field where the directory says so.
struct DirectoryEntry {
  std::string name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t dos_date = 0;  // DOS time in the low half, date in the high half
  std::uint32_t crc = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint64_t local_offset = 0;
  std::uint16_t internal_attributes = 0;
  std::uint32_t external_attributes = 0;
  std::string_view extra;  // the entry's extra fields in the directory
};

struct ZipDirectory {
  enum class State {
    read,
    no_archive,  // no end record: not a zip archive, or cut short
    damaged,     // the records found do not hold together
  };
  State state = State::read;
  std::vector<DirectoryEntry> entries;  // in the directory's order
};

// The archive's directory. Damaged when its records point outside the
// archive or past one another, span disks, list another number of entries
// than they count, or count more than `most_entries`.
ZipDirectory read_zip_directory(std::string_view archive, std::uint64_t most_entries);

// The stored (still compressed) data of an entry. Nothing when its local
// header is missing, disagrees with the directory (name, method; checksum
// and sizes unless they follow the data) or the data runs past the archive.
std::optional<std::string_view> stored_entry_data(std::string_view archive, const DirectoryEntry& entry);

}  // namespace officecli
