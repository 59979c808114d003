#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace officecli {

// The extra fields of a zip entry: a run of (id, length, data) records, all
// little-endian, that readers skip when they do not know the id.

// The data of the field with `id`; nothing when there is none or the run is
// not well formed.
std::optional<std::string_view> find_extra_field(std::string_view fields, std::uint16_t id);

// `fields` without any field of `id`, followed by a field of `id` holding
// `data` (none when `data` is empty). Nothing when `fields` is not well formed
// or the result would be longer than an entry may hold.
std::optional<std::string> replace_extra_field(std::string_view fields, std::uint16_t id, std::string_view data);

}  // namespace officecli
