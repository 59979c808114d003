// The quick Word add against resume records rewritten in every way, their
// own checksum made to match: a document this tool wrote, with enough adds
// that its record has a resume point, gets a forged record beside its
// genuine packed bytes. An add that answers success must leave a main part
// that unpacks, parses and holds the new paragraph once.

#include <cstring>

#include "fuzz_file.hpp"
#include "resume_record.hpp"
#include "word_writer.hpp"
#include "xml_part.hpp"

namespace {

constexpr const char* kMainPart = "word/document.xml";
constexpr const char* kAdded = "added-by-the-fuzzer";

std::string made_document(const std::string& path) {
  fuzz::write_blank(path);
  for (int n = 0; n < 90; ++n) {
    officecli::Package package = officecli::Package::open(path);
    officecli::add_to_word(package, "/body", fuzz::paragraph_request("paragraph " + std::to_string(n * 7919 % 10007) + " of the seed"));
    package.save();
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::string bytes;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

std::uint64_t take(std::string_view& input, std::size_t bytes) {
  std::uint64_t value = 0;
  for (std::size_t n = 0; n < bytes && !input.empty(); ++n) {
    value |= std::uint64_t{static_cast<unsigned char>(input.front())} << (8 * n);
    input.remove_prefix(1);
  }
  return value;
}

// Changes the record as `input` says, op by op: a field replaced, moved by
// a small amount, or a byte of the kept window or the prefix changed.
void forge(officecli::ResumeRecord& record, std::string_view input) {
  while (!input.empty()) {
    const unsigned op = static_cast<unsigned>(take(input, 1)) % 20;
    const std::uint64_t value = take(input, 4);
    const auto delta = static_cast<std::int64_t>(static_cast<std::int8_t>(value & 0xff));
    std::uint64_t* fields[] = {&record.packed_size, &record.plain_size, &record.point.packed_offset,
                               &record.point.plain_offset, &record.boundary.packed_offset, &record.boundary.plain_offset,
                               &record.empty_blocks, &record.relationships_size};
    std::uint32_t* checksums[] = {&record.crc, &record.point.crc_before, &record.boundary.crc_before, &record.tail_crc,
                                  &record.relationships_crc};
    if (op < 8) {
      *fields[op] = value;
    } else if (op < 12) {
      *fields[op - 6] += static_cast<std::uint64_t>(delta);  // the offsets, a little either way
    } else if (op < 17) {
      *checksums[op - 12] = static_cast<std::uint32_t>(value);
    } else if (op == 17 && !record.window.empty()) {
      record.window[(value >> 8) % record.window.size()] = static_cast<char>(value);
    } else if (op == 18) {
      record.window.resize(std::min<std::size_t>(record.window.size(), (value >> 8) % 1100));
    } else if (op == 19) {
      record.prefix = value & 1 ? "" : std::string(1, static_cast<char>('a' + (value >> 8) % 26)) + ":";
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::scratch_path(".docx");
  static const std::string seed = made_document(path);
  fuzz::write_file(path, seed);
  {
    officecli::Package package = officecli::Package::open(path);
    const auto packed = package.packed(kMainPart);
    auto record = packed ? officecli::stored_resume_record(packed->directory_extra) : std::nullopt;
    if (!record) std::abort();  // the seed is made with one
    forge(*record, std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string field = officecli::encode_resume_record(*record);
    if (field.empty()) return 0;
    package.write_deflated(kMainPart, {packed->bytes, "", packed->crc, packed->plain_size, officecli::kResumeFieldId, field});
    package.save();
  }
  const bool added = fuzz::answered([&] {
    officecli::Package package = officecli::Package::open(path);
    officecli::add_to_word(package, "/body", fuzz::paragraph_request(kAdded));
    package.save();
  });
  if (!added) std::abort();  // the genuine packed bytes always take an add, one way or the other
  const std::string part = officecli::Package::open(path).read(kMainPart);  // throws if it does not unpack
  pugi::xml_document xml;
  officecli::load_xml(xml, part, kMainPart);
  const auto first = part.find(kAdded);
  if (first == std::string::npos || part.find(kAdded, first + 1) != std::string::npos) std::abort();
  ::unlink(path.c_str());
  return 0;
}
