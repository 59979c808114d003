#pragma once

#include <string>
#include <string_view>

namespace inkpress::files {

// The last component of a path as text: trailing separators and "." components
// are ignored; empty when the path ends in ".." or is a root.
std::string file_name(std::string_view path);

// The part of the last component after its last dot; empty when there is
// none, when the only dot starts the name (".gitignore") or ends it ("a.").
std::string extension(std::string_view path);

// A path as error messages quote it: '{path}'.
inline std::string quoted_path(std::string_view path) { return "'" + std::string(path) + "'"; }

// `folder` joined to `name` with the platform separator, keeping the folder's
// spelling ("." + "a.md" is "./a.md"; "notes/" + "a.md" is "notes/a.md").
std::string join_path(std::string_view folder, std::string_view name);

}  // namespace inkpress::files
