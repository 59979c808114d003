/*
 * Reads a zip archive's central directory straight from bytes held in memory, and finds each
 * entry's stored data. read_zip_directory scans backward for the end record and takes the
 * directory's place and entry count from it, or from the zip64 end record a locator points to. It
 * then walks the central records in order, widening sizes and offsets from each entry's zip64
 * field. Every local offset is moved by the bytes found before the archive proper, so
 * stored_entry_data can check the local header against its entry and slice the data from the same
 * archive view. Each entry's extra is a view into the archive, which must outlive the entries.
 */
#include "zip_directory.hpp"

#include <algorithm>
#include <utility>

namespace officecli {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::size_t kLocalSize = 30, kCentralSize = 46, kEndSize = 22, kZip64EndSize = 56, kZip64LocatorSize = 20;
constexpr std::uint16_t kZip64Field = 0x0001;
constexpr std::uint16_t kSizesFollowData = 0x0008;
constexpr std::uint32_t kMarker32 = 0xffffffff;

// Little-endian read. It starts from the highest byte, so bytes 01 02 give 0x0201. There is no
// bounds check here; callers check the range first.
std::uint64_t le(std::string_view bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int n = size; n-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + n]);
  return value;
}
std::uint16_t le16(std::string_view bytes, std::size_t at) { return static_cast<std::uint16_t>(le(bytes, at, 2)); }
std::uint32_t le32(std::string_view bytes, std::size_t at) { return static_cast<std::uint32_t>(le(bytes, at, 4)); }
std::uint64_t le64(std::string_view bytes, std::size_t at) { return le(bytes, at, 8); }

// The end record: the last signature in the archive's last 64 KB whose
// comment fits in what follows it.
std::optional<std::size_t> find_end_record(std::string_view archive) {
  if (archive.size() < kEndSize) return std::nullopt;
  // The comment length is 16 bits, so the record starts at most 0xffff bytes before the last place
  // one fits. In a 100-byte archive the last start is 78, and lowest is 78 - min(78, 0xffff) = 0.
  const std::size_t lowest = archive.size() - kEndSize - std::min<std::size_t>(archive.size() - kEndSize, 0xffff);
  // Going backward, the last fitting signature wins. One whose comment length runs past the
  // archive is passed over, since it is only bytes inside some other data.
  for (std::size_t at = archive.size() - kEndSize + 1; at-- > lowest;)
    if (le32(archive, at) == kEndSignature && at + kEndSize + le16(archive, at + 20) <= archive.size()) return at;
  return std::nullopt;
}

// directory_end is the start of the record that follows the directory: the end record, or the
// zip64 end record. The directory must lie wholly before it.
struct Counts {
  std::uint64_t entries = 0;
  std::uint64_t directory_size = 0;
  std::uint64_t directory_offset = 0;
  std::size_t directory_end = 0;  // where the records after the directory start
};

// The directory's place from the end record, or from the zip64 end record a
// locator right before it points to. Nothing when they do not hold together.
std::optional<Counts> directory_counts(std::string_view archive, std::size_t end) {
  // Both disk numbers must be zero, and the entries on this disk must equal the total, so only
  // single-disk archives pass.
  if (le16(archive, end + 4) != 0 || le16(archive, end + 6) != 0 || le16(archive, end + 8) != le16(archive, end + 10))
    return std::nullopt;
  // With no locator right before the end record, its 16- and 32-bit fields are taken as they
  // stand.
  if (end < kZip64LocatorSize || le32(archive, end - kZip64LocatorSize) != kZip64LocatorSignature)
    return Counts{le16(archive, end + 10), le32(archive, end + 12), le32(archive, end + 16), end};
  const std::size_t locator = end - kZip64LocatorSize;
  const std::uint64_t at = le64(archive, locator + 8);
  // The locator's disk must be 0 and its disk count at most 1. The zip64 end record it points to
  // must lie wholly before the locator.
  if (le32(archive, locator + 4) != 0 || le32(archive, locator + 16) > 1 || at > locator ||
      locator - at < kZip64EndSize || le32(archive, at) != kZip64EndSignature)
    return std::nullopt;
  if (le32(archive, at + 16) != 0 || le32(archive, at + 20) != 0 || le64(archive, at + 24) != le64(archive, at + 32))
    return std::nullopt;
  // Here directory_end is the zip64 end record's offset, not the end record's.
  return Counts{le64(archive, at + 32), le64(archive, at + 40), le64(archive, at + 48), static_cast<std::size_t>(at)};
}

// Replaces the sizes and offset the entry marks as too large by the values
// of its zip64 field, in the order the format gives them.
bool read_zip64_field(DirectoryEntry& entry) {
  // A field equal to kMarker32 says its real value is in the zip64 field.
  const bool large_plain = entry.uncompressed_size == kMarker32, large_packed = entry.compressed_size == kMarker32,
             large_offset = entry.local_offset == kMarker32;
  if (!large_plain && !large_packed && !large_offset) return true;
  for (std::size_t at = 0; at + 4 <= entry.extra.size();) {
    const std::size_t size = le16(entry.extra, at + 2);
    // A field claiming more bytes than the extra holds makes the whole entry unreadable.
    if (at + 4 + size > entry.extra.size()) return false;
    if (le16(entry.extra, at) == kZip64Field) {
      std::size_t next = at + 4;
      // Only flagged values are present, in a fixed order. With just the offset flagged, the first
      // 8 bytes are the offset.
      for (auto [large, value] : {std::pair{large_plain, &entry.uncompressed_size},
                                  std::pair{large_packed, &entry.compressed_size},
                                  std::pair{large_offset, &entry.local_offset}}) {
        if (!large) continue;
        if (next + 8 > at + 4 + size) return false;
        *value = le64(entry.extra, next);
        next += 8;
      }
      return true;
    }
    at += 4 + size;
  }
  // Some value was flagged, but no zip64 field holds it.
  return false;
}

}  // namespace

ZipDirectory read_zip_directory(std::string_view archive, std::uint64_t most_entries) {
  ZipDirectory directory;
  const auto end = find_end_record(archive);
  if (!end) {
    directory.state = ZipDirectory::State::no_archive;
    return directory;
  }
  const auto damaged = [&] {
    directory.state = ZipDirectory::State::damaged;
    directory.entries.clear();
    return directory;
  };
  const auto counts = directory_counts(archive, *end);
  // The directory must fit before directory_end. Its recorded offset may not exceed where it
  // actually starts, so the shift below cannot be negative.
  if (!counts || counts->entries > most_entries || counts->directory_size > counts->directory_end ||
      counts->directory_offset > counts->directory_end - counts->directory_size)
    return damaged();
  // Bytes before the archive proper (a prefix of another kind) shift every
  // offset the records give.
  const std::size_t directory_at = counts->directory_end - static_cast<std::size_t>(counts->directory_size);
  // With a 100-byte prefix, a directory recorded at 5000 is found at 5100, so the shift is 100.
  const std::size_t shift = directory_at - static_cast<std::size_t>(counts->directory_offset);

  // The reserve is bounded, since entries was checked against most_entries.
  directory.entries.reserve(static_cast<std::size_t>(counts->entries));
  std::size_t at = directory_at;
  for (std::uint64_t n = 0; n < counts->entries; ++n) {
    if (at + kCentralSize > counts->directory_end || le32(archive, at) != kCentralSignature) return damaged();
    const std::size_t name_size = le16(archive, at + 28), extra_size = le16(archive, at + 30);
    const std::size_t next = at + kCentralSize + name_size + extra_size + le16(archive, at + 32);
    // The field at +34 is the entry's starting disk, which must be 0.
    if (next > counts->directory_end || le16(archive, at + 34) != 0) return damaged();
    DirectoryEntry entry;
    entry.flags = le16(archive, at + 8);
    entry.method = le16(archive, at + 10);
    entry.dos_date = le32(archive, at + 12);
    entry.crc = le32(archive, at + 16);
    entry.compressed_size = le32(archive, at + 20);
    entry.uncompressed_size = le32(archive, at + 24);
    entry.internal_attributes = le16(archive, at + 36);
    entry.external_attributes = le32(archive, at + 38);
    entry.local_offset = le32(archive, at + 42);
    entry.name = archive.substr(at + kCentralSize, name_size);
    entry.extra = archive.substr(at + kCentralSize + name_size, extra_size);
    // In recorded terms, the local header must lie before the directory, so once shifted it falls
    // inside the archive, ahead of the directory.
    if (!read_zip64_field(entry) || entry.local_offset > directory_at - shift) return damaged();
    entry.local_offset += shift;
    directory.entries.push_back(std::move(entry));
    at = next;
  }
  return directory;
}

std::optional<std::string_view> stored_entry_data(std::string_view archive, const DirectoryEntry& entry) {
  const std::uint64_t local = entry.local_offset;
  // The whole fixed local header must lie inside the archive.
  if (local > archive.size() || archive.size() - local < kLocalSize || le32(archive, local) != kLocalSignature)
    return std::nullopt;
  const std::size_t at = static_cast<std::size_t>(local);
  const std::size_t name_size = le16(archive, at + 26);
  // The local extra length may differ from the directory's, so the data start comes from the local
  // header's own lengths.
  const std::size_t data_at = at + kLocalSize + name_size + le16(archive, at + 28);
  if (data_at > archive.size() || archive.substr(at + kLocalSize, name_size) != entry.name ||
      le16(archive, at + 8) != entry.method)
    return std::nullopt;
  // With the sizes-follow-data flag set, the local checksum and sizes are not final. They are
  // compared only when the flag is clear.
  if ((le16(archive, at + 6) & kSizesFollowData) == 0) {
    const std::uint32_t packed = le32(archive, at + 18), plain = le32(archive, at + 22);
    // A marker value in a local size stands for a zip64 size kept in the local extra, so it is
    // accepted without comparison.
    if (le32(archive, at + 14) != entry.crc || (packed != kMarker32 && packed != entry.compressed_size) ||
        (plain != kMarker32 && plain != entry.uncompressed_size))
      return std::nullopt;
  }
  // The size comes from the directory, which may be widened by zip64, and must fit in the bytes
  // after data_at.
  if (entry.compressed_size > archive.size() - data_at) return std::nullopt;
  return archive.substr(data_at, static_cast<std::size_t>(entry.compressed_size));
}

}  // namespace officecli
