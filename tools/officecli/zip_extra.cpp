/*
 * Reads and rewrites a run of zip extra fields, each a 4-byte header (16-bit id, 16-bit data
 * length) followed by its data. for_each_field walks the run and reports a malformed one.
 * find_extra_field gives the data of the first field with an id. replace_extra_field drops every
 * field with that id and appends the new data, keeping the run within the 16-bit length a zip
 * header allows.
 */
#include "zip_extra.hpp"

namespace officecli {
namespace {

constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kLongestFields = 0xffff;

std::uint16_t le16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

void append16(std::string& out, std::size_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>(value >> 8 & 0xff);
}

// Calls `each(id, whole field)` for every field; false when the run is not well formed.
template <typename Each>
bool for_each_field(std::string_view fields, Each each) {
  for (std::size_t at = 0; at < fields.size();) {
    if (fields.size() - at < kHeaderSize) return false;
    // The size counts the header, so a field with length 3 spans 7 bytes.
    const std::size_t size = kHeaderSize + le16(fields, at + 2);
    if (fields.size() - at < size) return false;
    each(le16(fields, at), fields.substr(at, size));
    at += size;
  }
  return true;
}

}  // namespace

std::optional<std::string_view> find_extra_field(std::string_view fields, std::uint16_t id) {
  std::optional<std::string_view> found;
  const bool well_formed = for_each_field(fields, [&](std::uint16_t field_id, std::string_view field) {
    // Only the first field with the id counts; later duplicates are ignored.
    if (field_id == id && !found) found = field.substr(kHeaderSize);
  });
  return well_formed ? found : std::nullopt;
}

std::optional<std::string> replace_extra_field(std::string_view fields, std::uint16_t id, std::string_view data) {
  std::string out;
  const bool well_formed = for_each_field(fields, [&](std::uint16_t field_id, std::string_view field) {
    // Every field with the id is dropped, duplicates included.
    if (field_id != id) out.append(field);
  });
  if (!well_formed) return std::nullopt;
  // Empty data just removes the field and adds nothing.
  if (!data.empty()) {
    if (data.size() > kLongestFields - kHeaderSize) return std::nullopt;
    append16(out, id);
    append16(out, data.size());
    out.append(data);
  }
  // The run as a whole must still fit the header's 16-bit extra length.
  if (out.size() > kLongestFields) return std::nullopt;
  return out;
}

}  // namespace officecli
