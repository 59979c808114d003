#pragma once

#include <optional>
#include <string_view>

namespace inkpress::shell {

// The media type of the interface's own files, by extension; unknown ones are
// served as "application/octet-stream".
std::string_view content_type_for(std::string_view path);

// The media type of a local image by extension, or nullopt when the file is
// not of an image type (the asset scheme serves nothing else).
std::optional<std::string_view> image_content_type_for(std::string_view path);

}  // namespace inkpress::shell
