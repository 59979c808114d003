#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mapped_file.hpp"
#include "zip_directory.hpp"

namespace officecli {

// One Office package (a zip archive of parts) held in memory. Parts are read
// on demand; parts written are kept until `save`, which writes a new archive
// in which every untouched part is copied compressed as it was.
class Package {
 public:
  // Reads the archive at `path`. Fails on a missing file, on anything that is
  // not a zip archive, on an archive too large to be an Office file and on
  // one with two parts of one name or a name holding a NUL byte.
  static Package open(const std::string& path);
  // A package with no parts yet, to be saved at `path`.
  static Package empty(const std::string& path);

  Package(Package&&) noexcept = default;
  Package& operator=(Package&&) = delete;
  ~Package() = default;

  const std::string& path() const { return path_; }

  // The stored name of a part, found without regard to case as part names
  // are compared; nothing when the package has no such part.
  std::optional<std::string> find(const std::string& part) const;

  // The bytes of a part. Fails when it is missing, damaged, or would unpack
  // to more than a document can reasonably hold (a zip bomb).
  std::string read(const std::string& part) const;

  // The unpacked size of a part as stored (0 when it is missing).
  std::size_t size(const std::string& part) const;

  // The entry of a part as the archive stores it; nothing when the part is
  // missing or written in this run.
  const DirectoryEntry* stored_entry(const std::string& part) const;

  // Replaces a part or adds a new one.
  void write(const std::string& part, std::string bytes);

  // A part as stored, deflated: its packed bytes (a view into the archive,
  // valid as long as the package), what they unpack to, and the extra fields
  // of its entry in the zip directory.
  struct Packed {
    std::string_view bytes;
    std::uint32_t crc = 0;
    std::uint64_t plain_size = 0;
    std::string directory_extra;
  };
  // Nothing when the part is missing, written already, encrypted, stored
  // another way than deflated, or larger than a document may hold.
  std::optional<Packed> packed(const std::string& part) const;

  // Replaces an existing part with raw deflate bytes: `kept` (from `packed`)
  // followed by `added`, unpacking to `plain_size` bytes with checksum `crc`.
  // Its entry in the zip directory gets an extra field `field_id` holding
  // `field` in place of any it had (none when `field` is empty).
  struct Deflated {
    std::string_view kept;
    std::string added;
    std::uint32_t crc = 0;
    std::uint64_t plain_size = 0;
    std::uint16_t field_id = 0;
    std::string field;
  };
  void write_deflated(const std::string& part, Deflated deflated);

  // Writes the package to its path atomically: a temporary file beside it,
  // flushed, then renamed over it. A failure leaves the old file whole.
  // When the only change is one deflated part, the rest of the archive is
  // written straight from the file read; otherwise it is rebuilt.
  void save() const;

 private:
  using Entry = DirectoryEntry;
  explicit Package(std::string path) : path_(std::move(path)) {}
  void index_entries();
  const Entry* entry(const std::string& name) const;
  bool save_in_place() const;
  void save_rebuilt() const;

  std::string path_;
  std::unique_ptr<MappedFile> mapping_;
  std::string_view archive_;  // the mapped file; empty for a new package
  std::vector<Entry> entries_;
  std::map<std::string, std::string> written_;
  std::map<std::string, Deflated> deflated_;
  std::vector<std::string> added_;  // new parts, in the order they were written
  mutable std::size_t unpacked_ = 0;
};

}  // namespace officecli
