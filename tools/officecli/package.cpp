/*
 * Package holds a zip archive mapped from disk together with the parts edited in memory, and
 * writes the result back in one atomic replace. open() checks the file and indexes the zip
 * directory. read() unpacks a part on demand, checking its declared size, the running total and
 * its CRC. write() and write_deflated() record plain or already-deflated content in written_ and
 * deflated_, and each clears the other for that name. save() splices a single changed entry into
 * the existing bytes when it can; otherwise it rebuilds the archive in memory through minizip and
 * copies untouched entries without repacking them.
 */
#include "package.hpp"

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <unordered_set>

#include "memory_zip_io.hpp"
#include "platform/file_io.hpp"
#include "platform/os_error.hpp"
#include "text_values.hpp"
#include "tool_error.hpp"
#include "zip_extra.hpp"
#include "zip_splice.hpp"

namespace officecli {
namespace {

// No Office file comes near these; an archive that claims more is refused
// before anything is unpacked.
constexpr std::size_t kMaxArchiveBytes = std::size_t{1} << 30;
// At most 256 MiB for one part, and 512 MiB unpacked in total over all reads of one run.
constexpr std::uint64_t kMaxPartBytes = std::uint64_t{256} << 20;
constexpr std::size_t kMaxUnpackedBytes = std::size_t{512} << 20;
constexpr std::uint64_t kMaxEntries = 65535;
// A smaller hash table than zlib's default costs a little size on XML but
// spares the memory a short-lived process pays for in page faults.
constexpr int kDeflateMemoryLevel = 5;

std::string in_quotes(const std::string& text) { return "'" + text + "'"; }

// ASCII lowercasing, used only for the duplicate-name check.
std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Older Office formats and encrypted Office files are compound files, not zip
// archives; they deserve a message of their own.
bool is_compound_file(std::string_view bytes) { return bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }

// The packing level a deflated entry's flags hint at, which the copy keeps.
int level_hint(std::uint16_t flags) {
  // The level only labels the copy: copied entries are written raw, so their data is never
  // repacked.
  switch (flags & 0x06) {
    case 0x06: return 1;
    case 0x04: return 2;
    case 0x02: return 9;
    default: return 6;
  }
}

// New entries are stamped with local time, in the form minizip's tmz_date takes: a 0-based month
// and a full year.
zip_fileinfo entry_info_now() {
  zip_fileinfo info{};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  info.tmz_date = {static_cast<uInt>(local.tm_sec),  static_cast<uInt>(local.tm_min),
                   static_cast<uInt>(local.tm_hour), static_cast<uInt>(local.tm_mday),
                   static_cast<uInt>(local.tm_mon),  static_cast<uInt>(local.tm_year + 1900)};
  return info;
}

}  // namespace

// An empty package has no mapping and no entries; everything it saves comes from write().
Package Package::empty(const std::string& path) { return Package(path); }

Package Package::open(const std::string& path) {
  Package package(path);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    throw ToolError("Cannot open " + in_quotes(path) + ": " + inkpress::platform::last_os_error_text());
  // Checked before mapping, so a directory or device gets its own message and an oversized file is
  // never mapped.
  if (!S_ISREG(info.st_mode)) throw ToolError("Cannot open " + in_quotes(path) + ": it is not a regular file");
  if (static_cast<std::size_t>(info.st_size) > kMaxArchiveBytes)
    throw ToolError(in_quotes(path) + " is too large for an Office document (" + std::to_string(info.st_size) +
                    " bytes)");
  package.mapping_ = std::make_unique<MappedFile>(path);
  package.archive_ = package.mapping_->bytes();
  // The signature is checked before the directory is indexed, so these files get this message
  // rather than "not a zip package".
  if (is_compound_file(package.archive_))
    throw ToolError(in_quotes(path) +
                    " is an encrypted or old-format (.doc, .xls, .ppt) Office file; only .docx, .xlsx and .pptx "
                    "packages can be read");
  package.index_entries();
  // Moving the package moves the mapping's owner but not the mapped bytes, so archive_ still
  // points into them.
  return package;
}

void Package::index_entries() {
  // The directory reader is capped at kMaxEntries entries.
  ZipDirectory directory = read_zip_directory(archive_, kMaxEntries);
  if (directory.state == ZipDirectory::State::no_archive)
    throw ToolError(in_quotes(path_) + " is not an Office document: it is not a zip package");
  if (directory.state == ZipDirectory::State::damaged)
    throw ToolError(in_quotes(path_) + " is damaged: its zip directory cannot be read");
  // Part names are compared without regard to case. With two entries of one
  // name, readers differ on which one counts (an edit of the first would be
  // invisible to those that read the last), and a NUL byte ends a name for
  // the zip writer, which would store two of one name: such a package is
  // refused as damaged.
  std::unordered_set<std::string> names;
  names.reserve(directory.entries.size());
  for (const auto& entry : directory.entries) {
    if (entry.name.find('\0') != std::string::npos)
      throw ToolError(in_quotes(path_) + " is damaged: a part name holds a NUL byte");
    // For example, "Word/Doc.xml" and "word/doc.xml" collide here.
    if (!names.insert(lowered(entry.name)).second)
      throw ToolError(in_quotes(path_) + " is damaged: it holds two parts named " + in_quotes(entry.name));
  }
  // The entries are kept only once every name has passed both checks.
  entries_ = std::move(directory.entries);
}

const Package::Entry* Package::entry(const std::string& name) const {
  // Exact-name linear search over the archive entries only.
  for (const auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

std::optional<std::string> Package::find(const std::string& part) const {
  // Exact matches beat case-insensitive ones, and written parts beat archive entries. The stored
  // name is returned, so a request for "WORD/document.xml" can come back as "word/document.xml".
  if (written_.count(part)) return part;
  if (entry(part)) return part;
  for (const auto& [name, bytes] : written_)
    if (equal_ignoring_case(name, part)) return name;
  for (const auto& e : entries_)
    if (equal_ignoring_case(e.name, part)) return e.name;
  return std::nullopt;
}

std::string Package::read(const std::string& part) const {
  const auto name = find(part);
  if (!name) throw ToolError(in_quotes(path_) + " is damaged: its part " + in_quotes(part) + " is missing");
  // A written part comes from memory, without touching the archive.
  if (auto written = written_.find(*name); written != written_.end()) return written->second;
  // Content recorded only as deflated bytes has no plain copy to return.
  if (deflated_.count(*name)) throw ToolError("part " + in_quotes(*name) + " is read after it was written packed");

  const Entry& e = *entry(*name);
  const auto damaged = [&] { return ToolError(in_quotes(path_) + " is damaged: its part " + in_quotes(*name) + " cannot be unpacked"); };
  // Nothing is unpacked past the size the directory declares, so that size
  // bounds the work; the checksum catches a size that lies low.
  if (e.uncompressed_size > kMaxPartBytes || unpacked_ + e.uncompressed_size > kMaxUnpackedBytes)
    throw ToolError(in_quotes(path_) + ": its part " + in_quotes(*name) + " would unpack to " +
                    std::to_string(e.uncompressed_size) + " bytes, more than a document may hold (" +
                    std::to_string(kMaxPartBytes) + ")");
  // Bit 0 of the entry flags marks an encrypted entry.
  if (e.flags & 1) throw ToolError(in_quotes(path_) + ": its part " + in_quotes(*name) + " is encrypted");
  // Unpacked straight from the mapped archive in one call, into a buffer one
  // byte longer than declared: a stream that runs on past the declared size,
  // ends short of it or unpacks to another checksum is damaged.
  const auto stored = stored_entry_data(archive_, e);
  if (!stored) throw damaged();
  const std::size_t size = static_cast<std::size_t>(e.uncompressed_size);
  std::string bytes;
  if (e.method == 0) {
    // Stored data (method 0) must be exactly the declared size.
    if (stored->size() != size) throw damaged();
    bytes.assign(*stored);
  } else if (e.method == Z_DEFLATED) {
    // The spare byte means a stream longer than declared produces more than `size` bytes, which
    // the produced != size check then catches.
    bytes.resize(size + 1);
    z_stream stream{};
    // Negative window bits select raw deflate with no zlib header, which is how zip entries store
    // it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw ToolError("out of memory");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored->data()));
    stream.avail_in = static_cast<uInt>(stored->size());
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = static_cast<uInt>(bytes.size());
    // One call with Z_FINISH and room for the whole output: anything short of Z_STREAM_END means
    // the input is cut short or bad.
    const int status = inflate(&stream, Z_FINISH);
    const std::size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END || produced != size) throw damaged();
    bytes.resize(size);
  } else {
    throw damaged();
  }
  // The CRC is checked on the plain bytes for both methods.
  if (crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())) != e.crc)
    throw damaged();
  // Counted only after a successful unpack.
  unpacked_ += bytes.size();
  return bytes;
}

std::size_t Package::size(const std::string& part) const {
  const auto name = find(part);
  // A missing part reports 0, and an archive part reports its declared size without being
  // unpacked.
  if (!name) return 0;
  if (auto written = written_.find(*name); written != written_.end()) return written->second.size();
  return static_cast<std::size_t>(entry(*name)->uncompressed_size);
}

const DirectoryEntry* Package::stored_entry(const std::string& part) const {
  const auto name = find(part);
  // Only entries still as they were in the archive are returned, so a caller may copy their stored
  // bytes.
  if (!name || written_.count(*name) || deflated_.count(*name)) return nullptr;
  return entry(*name);
}

void Package::write(const std::string& part, std::string bytes) {
  const auto existing = find(part);
  // Writing under another case reuses the existing name.
  const std::string name = existing ? *existing : part;
  // A new name enters added_ only on its first write, so save() stores added parts after the
  // originals, in first-write order.
  if (!existing) added_.push_back(name);
  // Any earlier write_deflated for this name is dropped, so the plain bytes win.
  deflated_.erase(name);
  written_[name] = std::move(bytes);
}

std::optional<Package::Packed> Package::packed(const std::string& part) const {
  const auto name = find(part);
  // Gives the raw deflated bytes of an untouched archive entry, with its CRC, plain size and extra
  // field, so a caller can extend the stream instead of repacking it. Stored, encrypted and
  // oversized entries give nothing.
  if (!name || written_.count(*name) || deflated_.count(*name)) return std::nullopt;
  const Entry& e = *entry(*name);
  if (e.method != Z_DEFLATED || (e.flags & 1) || e.uncompressed_size > kMaxPartBytes)
    return std::nullopt;
  const auto stored = stored_entry_data(archive_, e);
  if (!stored) return std::nullopt;
  return Packed{*stored, e.crc, e.uncompressed_size, std::string(e.extra)};
}

void Package::write_deflated(const std::string& part, Deflated deflated) {
  const auto name = find(part);
  // Only existing archive entries can take deflated content, since save() puts it in that entry's
  // place.
  if (!name || !entry(*name)) throw ToolError("part " + in_quotes(part) + " is written packed but is not in the package");
  // Any plain write for the name is dropped, so the deflated form wins.
  written_.erase(*name);
  deflated_[*name] = std::move(deflated);
}

void Package::save() const {
  // The in-place splice applies only when exactly one existing entry changed, and only as deflated
  // bytes. If splice_entry declines, the archive is rebuilt.
  if (written_.empty() && added_.empty() && deflated_.size() == 1 && save_in_place()) return;
  save_rebuilt();
}

bool Package::save_in_place() const {
  const auto& [name, part] = *deflated_.begin();
  // The new entry's data is `kept` followed by `added`, so its packed size is the sum of the two.
  const std::uint64_t packed_size = part.kept.size() + part.added.size();
  const auto spliced =
      splice_entry(archive_, name, {packed_size, part.crc, part.plain_size, part.field_id, part.field});
  if (!spliced) return false;
  // The file is written as the unchanged bytes before the entry, its new local header, the two
  // data pieces, the bytes after it and the new central directory.
  const std::string_view pieces[] = {spliced->before, spliced->local_header, part.kept, part.added, spliced->after,
                                     spliced->directory};
  const auto status = inkpress::platform::write_file_atomically(path_, pieces);
  if (!status) throw ToolError("Failed to write file " + in_quotes(path_) + ": " + status.error());
  return true;
}

void Package::save_rebuilt() const {
  MemoryFile output;
  // An estimate of the output size, to limit reallocation: the old archive, 4 KiB spare, a quarter
  // of each written part's plain size and all newly deflated bytes.
  std::size_t expected = archive_.size() + 4096;
  for (const auto& [name, bytes] : written_) expected += bytes.size() / 4;
  for (const auto& [name, part] : deflated_) expected += part.added.size();
  output.bytes.reserve(expected);
  zlib_filefunc64_def functions = memory_file_functions(output);
  // The path only names the archive here; the file functions send every byte to `output`.
  zipFile writer = zipOpen2_64(path_.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
  if (!writer) throw ToolError("Cannot write " + in_quotes(path_) + ": the zip writer failed to start");
  // Closes the writer before reporting. The file on disk is untouched, since only `output` holds
  // the new bytes.
  const auto failed = [&](const std::string& name) {
    zipClose(writer, nullptr);
    return ToolError("Cannot write " + in_quotes(path_) + ": part " + in_quotes(name) + " could not be stored");
  };
  const auto store_new = [&](const std::string& name, const std::string& bytes, zip_fileinfo info) {
    // Level 1: most of the size gain of deflate for a fraction of its time,
    // which matters when the same document is rewritten once per element.
    const int large = bytes.size() >= 0xffffffffu;
    // Raw off, window bits -MAX_WBITS and the lower memory level; the last argument asks for zip64
    // fields once the plain size reaches 4 GiB.
    if (zipOpenNewFileInZip4_64(writer, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0,
                                -MAX_WBITS, kDeflateMemoryLevel, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0, large) != ZIP_OK ||
        zipWriteInFileInZip(writer, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(writer) != ZIP_OK)
      throw failed(name);
  };

  const auto store_deflated = [&](const std::string& name, const Deflated& part, zip_fileinfo info) {
    // The deflated data is written raw in two pieces and closed with the known plain size and CRC,
    // so minizip computes neither.
    const int large = part.plain_size >= 0xffffffffu || part.kept.size() + part.added.size() >= 0xffffffffu;
    std::string field;
    // The extra field is built anew from its one id and payload and goes into the central
    // directory entry only. If building it fails, the entry gets no extra field.
    if (!part.field.empty()) field = replace_extra_field({}, part.field_id, part.field).value_or("");
    if (zipOpenNewFileInZip2_64(writer, name.c_str(), &info, nullptr, 0, field.data(),
                                static_cast<uInt>(field.size()), nullptr, Z_DEFLATED, 1, 1, large) != ZIP_OK ||
        zipWriteInFileInZip(writer, part.kept.data(), static_cast<unsigned>(part.kept.size())) != ZIP_OK ||
        zipWriteInFileInZip(writer, part.added.data(), static_cast<unsigned>(part.added.size())) != ZIP_OK ||
        zipCloseFileInZipRaw64(writer, part.plain_size, part.crc) != ZIP_OK)
      throw failed(name);
  };

  // Entries are rewritten in their original order, each keeping its DOS date and attributes.
  for (const auto& e : entries_) {
    zip_fileinfo info{};
    info.dosDate = e.dos_date;
    info.internal_fa = e.internal_attributes;
    info.external_fa = e.external_attributes;
    if (auto written = written_.find(e.name); written != written_.end()) {
      store_new(e.name, written->second, info);
      continue;
    }
    if (auto deflated = deflated_.find(e.name); deflated != deflated_.end()) {
      store_deflated(e.name, deflated->second, info);
      continue;
    }
    // Untouched parts are copied as they are stored: no unpacking, no packing.
    const auto stored = stored_entry_data(archive_, e);
    // A copied entry keeps its method, gets a level derived from its flags, is written raw and is
    // closed with its recorded sizes and CRC.
    const int large = e.uncompressed_size >= 0xffffffffu || e.compressed_size >= 0xffffffffu;
    const int level = level_hint(e.flags);
    if (!stored ||
        zipOpenNewFileInZip2_64(writer, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, e.method, level, 1,
                                large) != ZIP_OK ||
        zipWriteInFileInZip(writer, stored->data(), static_cast<unsigned>(stored->size())) != ZIP_OK ||
        zipCloseFileInZipRaw64(writer, e.uncompressed_size, e.crc) != ZIP_OK)
      throw failed(e.name);
  }
  // New parts follow the originals, in first-write order, stamped with the current time.
  for (const auto& name : added_) store_new(name, written_.at(name), entry_info_now());
  if (zipClose(writer, nullptr) != ZIP_OK) throw ToolError("Cannot write " + in_quotes(path_) + ": the zip writer failed");

  // The file is replaced only once the whole archive is built in memory, so any failure before
  // this point leaves the document as it was.
  const auto status = inkpress::platform::write_file_atomically(path_, output.bytes);
  if (!status) throw ToolError("Failed to write file " + in_quotes(path_) + ": " + status.error());
}

}  // namespace officecli
