/*
 * Replaces the packed data of one named entry in a single-disk, non-zip64 zip archive and leaves
 * the other entries' bytes as they are. splice_entry finds the end record, checks that the central
 * directory sits right before it, and walks the directory to find the entry and every local header
 * offset. It then builds a fresh local header, works out how far later entries move, and copies
 * the directory. In that copy the entry's record is rewritten and every later offset is shifted.
 */
#include "zip_splice.hpp"

#include <algorithm>
#include <vector>

#include "zip_extra.hpp"

namespace officecli {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::size_t kLocalSize = 30, kCentralSize = 46, kEndSize = 22;
constexpr std::uint16_t kUtf8Names = 0x0800, kEncrypted = 0x0001;
// Sizes and offsets at or above this are zip64 markers (or need zip64).
constexpr std::uint64_t kLargest32 = 0xfffffffe;

// These reads are unchecked, so callers must first confirm that at+1 (at+3 for le32) lies inside
// `bytes`.
std::uint32_t le16(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
std::uint32_t le32(std::string_view bytes, std::size_t at) { return le16(bytes, at) | le16(bytes, at + 2) << 16; }
void put16(std::string& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<char>(value & 0xff);
  bytes[at + 1] = static_cast<char>(value >> 8 & 0xff);
}
void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  put16(bytes, at, value & 0xffff);
  put16(bytes, at + 2, value >> 16);
}

// The end record: the last signature whose comment runs exactly to the end.
std::optional<std::size_t> find_end_record(std::string_view archive) {
  if (archive.size() < kEndSize) return std::nullopt;
  // A comment holds at most 0xffff bytes, so the search reaches no further back than that. For
  // example, a 100-byte archive gives lowest 0 and checks starts 78 down to 0.
  const std::size_t lowest = archive.size() - kEndSize - std::min<std::size_t>(archive.size() - kEndSize, 0xffff);
  for (std::size_t at = archive.size() - kEndSize + 1; at-- > lowest;)
    if (le32(archive, at) == kEndSignature && at + kEndSize + le16(archive, at + 20) == archive.size()) return at;
  return std::nullopt;
}

// Room for the new extra field beyond what the directory holds already.
std::size_t field_room(const DeflatedData& data) { return data.field.empty() ? 0 : 4 + data.field.size(); }

}  // namespace

std::optional<SplicedArchive> splice_entry(std::string_view archive, std::string_view name, const DeflatedData& data) {
  const auto end = find_end_record(archive);
  if (!end) return std::nullopt;
  const std::uint32_t count = le16(archive, *end + 10), directory_size = le32(archive, *end + 12),
                      directory_at = le32(archive, *end + 16);
  // One disk, and the directory right before the end record: nothing of
  // zip64 (whose records would sit between them) or of split archives.
  if (le16(archive, *end + 4) != 0 || le16(archive, *end + 6) != 0 || le16(archive, *end + 8) != count ||
      std::uint64_t{directory_at} + directory_size != *end)
    return std::nullopt;

  // Every entry's local header offset. These show where the spliced entry ends and which offsets
  // must move.
  std::vector<std::uint32_t> local_offsets;
  std::optional<std::size_t> record;  // of the entry, in the directory
  for (std::size_t at = directory_at, n = 0; n < count; ++n) {
    // Each record must lie wholly before the end record, or the walk gives nothing.
    if (at + kCentralSize > *end || le32(archive, at) != kCentralSignature) return std::nullopt;
    const std::size_t name_size = le16(archive, at + 28);
    const std::size_t next = at + kCentralSize + name_size + le16(archive, at + 30) + le16(archive, at + 32);
    if (next > *end) return std::nullopt;
    const std::uint32_t local = le32(archive, at + 42);
    // A value of 0xffffffff in the offset or in either size means the real value sits in a zip64
    // extra field, and this code does not read those.
    if (local > kLargest32 || le32(archive, at + 20) > kLargest32 || le32(archive, at + 24) > kLargest32)
      return std::nullopt;
    local_offsets.push_back(local);
    // Only the first record with the name is taken, so a later duplicate is left as it is.
    if (!record && archive.substr(at + kCentralSize, name_size) == name) record = at;
    at = next;
  }
  if (!record || (le16(archive, *record + 8) & kEncrypted)) return std::nullopt;

  const std::uint32_t local = le32(archive, *record + 42);
  // The local header must fit before the directory and carry the same name as the directory
  // record.
  if (std::uint64_t{local} + kLocalSize > directory_at || le32(archive, local) != kLocalSignature) return std::nullopt;
  const std::size_t local_name_size = le16(archive, local + 26);
  const std::size_t data_at = local + kLocalSize + local_name_size + le16(archive, local + 28);
  if (archive.substr(local + kLocalSize, local_name_size) != name) return std::nullopt;
  // The entry ends where the next one starts (a data descriptor it may have
  // is dropped with it) or where the directory does.
  std::uint32_t entry_end = directory_at;
  // For example, with entries at 0, 500 and 900 and the spliced one at 500, entry_end is 900. For
  // the entry at 900 it would be directory_at.
  for (const std::uint32_t offset : local_offsets)
    if (offset > local) entry_end = std::min(entry_end, offset);
  // The old packed data, measured by the directory's compressed size, must end by entry_end.
  if (data_at + le32(archive, *record + 20) > entry_end) return std::nullopt;

  SplicedArchive out;
  // Only the UTF-8 name bit is kept. The extra length at offset 28 stays zero from the fill below.
  const std::uint32_t flags = le16(archive, *record + 8) & kUtf8Names;
  out.local_header.assign(kLocalSize, '\0');
  put32(out.local_header, 0, kLocalSignature);
  put16(out.local_header, 4, 20);  // version 2.0: deflate
  put16(out.local_header, 6, flags);
  put16(out.local_header, 8, 8);   // deflate
  put32(out.local_header, 10, le32(archive, *record + 12));  // time and date
  put32(out.local_header, 14, data.crc);
  put32(out.local_header, 18, static_cast<std::uint32_t>(data.packed_size));
  put32(out.local_header, 22, static_cast<std::uint32_t>(data.plain_size));
  put16(out.local_header, 26, static_cast<std::uint32_t>(name.size()));
  out.local_header.append(name);

  // This is how far everything after the old entry moves. For example, a 40-byte header plus 1000
  // packed bytes replacing a 1200-byte span gives -160.
  const std::int64_t shift = static_cast<std::int64_t>(out.local_header.size() + data.packed_size) -
                             static_cast<std::int64_t>(entry_end - local);
  // The whole new archive, including the directory's growth, must still fit 32-bit sizes and
  // offsets.
  if (data.packed_size > kLargest32 || data.plain_size > kLargest32 ||
      static_cast<std::int64_t>(archive.size() + field_room(data)) + shift > static_cast<std::int64_t>(kLargest32))
    return std::nullopt;

  // `before` and `after` are views into `archive`, so it must outlive the result.
  out.before = archive.substr(0, local);
  out.after = archive.substr(entry_end, directory_at - entry_end);
  out.directory.reserve(archive.size() - directory_at + field_room(data));
  for (std::size_t at = directory_at, n = 0; n < count; ++n) {
    const std::size_t name_size = le16(archive, at + 28), extra_size = le16(archive, at + 30);
    const std::size_t next = at + kCentralSize + name_size + extra_size + le16(archive, at + 32);
    const std::size_t written = out.directory.size();
    if (at != *record) {
      out.directory.append(archive.substr(at, next - at));
    } else {
      // Only this record is rebuilt. Its fixed fields are patched after the copy, at positions
      // counted from `written`.
      const auto extra = replace_extra_field(archive.substr(at + kCentralSize + name_size, extra_size), data.field_id,
                                             data.field);
      if (!extra) return std::nullopt;
      out.directory.append(archive.substr(at, kCentralSize + name_size));
      out.directory.append(*extra);
      out.directory.append(archive.substr(at + kCentralSize + name_size + extra_size, next - at - kCentralSize - name_size - extra_size));
      put16(out.directory, written + 6, 20);
      put16(out.directory, written + 8, le16(archive, at + 8) & ~0x0008u);  // sizes are in the header now
      put16(out.directory, written + 10, 8);
      put32(out.directory, written + 16, data.crc);
      put32(out.directory, written + 20, static_cast<std::uint32_t>(data.packed_size));
      put32(out.directory, written + 24, static_cast<std::uint32_t>(data.plain_size));
      put16(out.directory, written + 30, static_cast<std::uint32_t>(extra->size()));
    }
    const std::uint32_t offset = le32(archive, at + 42);
    // The spliced entry and the ones before it keep their offsets, and only headers after it move
    // by shift.
    if (offset > local) put32(out.directory, written + 42, static_cast<std::uint32_t>(offset + shift));
    at = next;
  }
  const std::size_t new_directory_size = out.directory.size();
  // The end record and its comment are copied whole. The entry count stays the same, and only the
  // directory's size and offset are rewritten.
  out.directory.append(archive.substr(*end));
  put32(out.directory, new_directory_size + 12, static_cast<std::uint32_t>(new_directory_size));
  put32(out.directory, new_directory_size + 16, static_cast<std::uint32_t>(directory_at + shift));
  return out;
}

}  // namespace officecli
