// Reading a zip archive's directory straight from its bytes: plain archives,
// ones with bytes before them or in zip64 form, and records that do not hold
// together.

#include <gtest/gtest.h>
#include <zlib.h>

#include "zip_directory.hpp"

namespace officecli {
namespace {

// Appends the low `size` bytes of `value`, least significant first, as zip fields are stored:
// put(out, 0x0102, 2) appends 0x02 then 0x01, and bits above `size` bytes are dropped.
void put(std::string& out, std::uint64_t value, int size) {
  for (int n = 0; n < size; ++n) out += static_cast<char>(value >> (8 * n) & 0xff);
}

// One archive member; since it is stored, its packed and unpacked sizes are both data.size().
struct Member {
  std::string name;
  std::string data;  // stored as it is (method 0)
};

struct Layout {
  std::string prefix;          // bytes before the archive proper
  bool zip64 = false;          // zip64 end records, and sizes and offsets in zip64 fields
  std::string comment;
};

// The zlib CRC-32 started from 0, the checksum that both the local header and the directory entry
// carry and that the tests compare against.
std::uint32_t crc_of(std::string_view text) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// An archive as a writer lays one out, its offsets counted from the archive's
// own start as writers do.
std::string archive_of(const std::vector<Member>& members, const Layout& layout = {}) {
  // Local headers with their data gather in `body` and directory entries in `directory`; offsets
  // come from body.size(), so a prefix added later does not shift them.
  std::string body, directory;
  for (const auto& m : members) {
    const std::size_t offset = body.size();
    // Local header: signature, version needed, flags, method, the 0x21 date field the reading test
    // expects back as dos_date, checksum, both sizes, name length and an empty extra field.
    put(body, 0x04034b50, 4);
    put(body, 20, 2);
    put(body, 0, 2);  // flags
    put(body, 0, 2);  // stored
    put(body, 0x21, 4);
    put(body, crc_of(m.data), 4);
    put(body, m.data.size(), 4);
    put(body, m.data.size(), 4);
    put(body, m.name.size(), 2);
    put(body, 0, 2);
    body += m.name + m.data;

    // A zip64 extra field (header id 1, 24 bytes) giving unpacked size, packed size and local
    // header offset, 8 bytes each; only directory entries carry it.
    std::string extra;
    if (layout.zip64) {
      put(extra, 0x0001, 2);
      put(extra, 24, 2);
      put(extra, m.data.size(), 8);
      put(extra, m.data.size(), 8);
      put(extra, offset, 8);
    }
    // In zip64 form the 32-bit sizes and offset hold 0xffffffff, so a reader must take them from
    // the extra field instead.
    const std::uint64_t marked = layout.zip64 ? 0xffffffff : 0;
    // Directory entry: signature, version made by and needed, flags, method, date, checksum,
    // sizes, name, extra and comment lengths, disk, internal and external attributes, then the
    // local header offset.
    put(directory, 0x02014b50, 4);
    put(directory, 45, 2);
    put(directory, 45, 2);
    put(directory, 0, 2);
    put(directory, 0, 2);
    put(directory, 0x21, 4);
    put(directory, crc_of(m.data), 4);
    put(directory, marked ? marked : m.data.size(), 4);
    put(directory, marked ? marked : m.data.size(), 4);
    put(directory, m.name.size(), 2);
    put(directory, extra.size(), 2);
    put(directory, 0, 2);  // comment
    put(directory, 0, 2);  // disk
    put(directory, 1, 2);  // internal attributes
    put(directory, 0x81a40000, 4);
    put(directory, marked ? marked : offset, 4);
    directory += m.name + extra;
  }
  std::string out = layout.prefix + body + directory;
  // Counted without the prefix, so a reader of an archive with bytes before it has to find that
  // displacement itself.
  const std::size_t directory_offset = body.size();
  if (layout.zip64) {
    // Where the zip64 end record starts within the archive proper, before any prefix.
    const std::size_t end64 = out.size() - layout.prefix.size();
    // Zip64 end record (44 bytes after its size field) with 64-bit counts, directory size and
    // offset, then the 20-byte locator pointing at it.
    put(out, 0x06064b50, 4);
    put(out, 44, 8);
    put(out, 45, 2);
    put(out, 45, 2);
    put(out, 0, 4);
    put(out, 0, 4);
    put(out, members.size(), 8);
    put(out, members.size(), 8);
    put(out, directory.size(), 8);
    put(out, directory_offset, 8);
    put(out, 0x07064b50, 4);
    put(out, 0, 4);
    put(out, end64 + layout.prefix.size(), 8);
    put(out, 1, 4);
  }
  // The 22-byte end record, followed by the comment; in zip64 form its counts, size and offset are
  // all-ones, sending the reader to the zip64 record.
  put(out, 0x06054b50, 4);
  put(out, 0, 2);
  put(out, 0, 2);
  put(out, layout.zip64 ? 0xffff : members.size(), 2);
  put(out, layout.zip64 ? 0xffff : members.size(), 2);
  put(out, layout.zip64 ? 0xffffffff : directory.size(), 4);
  put(out, layout.zip64 ? 0xffffffff : directory_offset, 4);
  put(out, layout.comment.size(), 2);
  return out + layout.comment;
}

const std::vector<Member> kMembers = {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<w:document/>"}};

// Each layout must give back both entries with every field as written, and each entry's data found
// through its local header.
TEST(ZipDirectory, ReadsEntriesAndFindsTheirData) {
  const struct {
    const char* what;
    Layout layout;
  } cases[] = {
      {"plain", {}},
      {"with a comment", {"", false, "made by hand"}},
      {"with bytes before it", {"#!/bin/sh\nexit 0\n", false, ""}},
      {"in zip64 form", {"", true, ""}},
      {"in zip64 form with bytes before it", {"prefix", true, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string archive = archive_of(kMembers, c.layout);
    const ZipDirectory directory = read_zip_directory(archive, 100);
    ASSERT_EQ(directory.state, ZipDirectory::State::read);
    ASSERT_EQ(directory.entries.size(), kMembers.size());
    for (std::size_t n = 0; n < kMembers.size(); ++n) {
      const DirectoryEntry& entry = directory.entries[n];
      EXPECT_EQ(entry.name, kMembers[n].name);
      EXPECT_EQ(entry.method, 0);
      EXPECT_EQ(entry.crc, crc_of(kMembers[n].data));
      EXPECT_EQ(entry.compressed_size, kMembers[n].data.size());
      EXPECT_EQ(entry.uncompressed_size, kMembers[n].data.size());
      EXPECT_EQ(entry.dos_date, 0x21u);
      EXPECT_EQ(entry.internal_attributes, 1);
      EXPECT_EQ(entry.external_attributes, 0x81a40000u);
      EXPECT_EQ(stored_entry_data(archive, entry), kMembers[n].data);
    }
  }
}

TEST(ZipDirectory, TellsNoArchiveFromADamagedOne) {
  const std::string good = archive_of(kMembers);
  const std::string good64 = archive_of(kMembers, {"", true, ""});
  // Without a comment the end record is the last 22 bytes in both forms.
  const std::size_t end = good.size() - 22, end64 = good64.size() - 22;
  // The first directory signature; the members' names and data do not contain it.
  const std::size_t first_entry = good.find("PK\x01\x02");
  // A directory entry's fixed part is 46 bytes and the name follows, so this is the header id of
  // the first entry's zip64 extra field.
  const std::size_t first_zip64_field = good64.find("PK\x01\x02") + 46 + kMembers[0].name.size();
  // Overwrites `size` bytes at `at` with `value`, little-endian, in a copy.
  const auto patched = [](std::string bytes, std::size_t at, std::uint64_t value, int size) {
    std::string field;
    put(field, value, size);
    return bytes.replace(at, size, field);
  };
  using State = ZipDirectory::State;
  const struct {
    const char* what;
    std::string archive;
    State state;
  } cases[] = {
      {"no zip at all", "just some text", State::no_archive},
      {"empty", "", State::no_archive},
      {"cut short", good.substr(0, good.size() - 1), State::no_archive},
      {"first half", good.substr(0, good.size() / 2), State::no_archive},
      {"on another disk", patched(good, end + 4, 1, 2), State::damaged},
      {"directory on another disk", patched(good, end + 6, 1, 2), State::damaged},
      {"entries on this disk other than in all", patched(good, end + 8, 1, 2), State::damaged},
      {"more entries than listed", patched(patched(good, end + 8, 3, 2), end + 10, 3, 2), State::damaged},
      {"directory larger than the archive", patched(good, end + 12, good.size(), 4), State::damaged},
      {"directory said to start past its place", patched(good, end + 16, end, 4), State::damaged},
      {"an entry's signature changed", patched(good, first_entry, 0, 1), State::damaged},
      {"zip64 sizes without their field", patched(good64, first_zip64_field, 0x0002, 2), State::damaged},
      {"zip64 record moved", patched(good64, end64 - 20 + 8, 0, 8), State::damaged},
      {"zip64 record on another disk", patched(good64, end64 - 20 + 4, 1, 4), State::damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_zip_directory(c.archive, 100).state, c.state);
  }
  // The same good archive is damaged when the second argument is 1, below its two entries.
  EXPECT_EQ(read_zip_directory(good, 1).state, State::damaged);
}

// The directory may be sound while the local header it points to says something else; then no data
// is returned.
TEST(ZipDirectory, FindsNoDataWhereTheLocalHeaderDisagrees) {
  const std::string good = archive_of(kMembers);
  const ZipDirectory directory = read_zip_directory(good, 100);
  ASSERT_EQ(directory.state, ZipDirectory::State::read);
  const DirectoryEntry& entry = directory.entries[1];
  // Local header fields used below: flags at +6, method at +8, checksum at +14, packed size at
  // +18, name at +30.
  const std::size_t local = static_cast<std::size_t>(entry.local_offset);
  const auto changed = [&](std::size_t at, char byte) {
    std::string bytes = good;
    bytes[at] = byte;
    return bytes;
  };
  const struct {
    const char* what;
    std::string archive;
  } cases[] = {
      {"no local signature", changed(local, 'X')},
      {"another method", changed(local + 8, 8)},
      {"another checksum", changed(local + 14, static_cast<char>(good[local + 14] ^ 1))},
      {"another packed size", changed(local + 18, static_cast<char>(good[local + 18] + 1))},
      {"another name", changed(local + 30, 'W')},
      {"data past the end", good.substr(0, local + 30 + entry.name.size() + 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(stored_entry_data(c.archive, entry));
  }
  // Sizes and checksum that follow the data are not in the header to compare.
  std::string described_after = changed(local + 14, static_cast<char>(good[local + 14] ^ 1));
  // Bit 3 (0x08) of the flags says checksum and sizes follow the data, so the changed checksum is
  // no longer compared.
  described_after[local + 6] = 0x08;
  EXPECT_EQ(stored_entry_data(described_after, entry), kMembers[1].data);
}

}  // namespace
}  // namespace officecli
