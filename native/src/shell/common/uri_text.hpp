#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inkpress::shell {

// Undoes percent-encoding ("%2Fhome%2Fa%20b.png" is "/home/a b.png"). A "%"
// not followed by two hex digits makes the text invalid: nullopt.
std::optional<std::string> percent_decode(std::string_view text);

// A percent-encoded path ("%2Fhome%2Fa%20b.png"), decoded. Besides bad
// encoding, an empty path and one holding a NUL byte ("/etc/passwd%00.png",
// which the system would read as "/etc/passwd") give nullopt.
std::optional<std::string> decode_path(std::string_view encoded);

// The local path of a "file://" URI (as a file manager hands over dropped
// files): "file:///home/a%20b.md" is "/home/a b.md". Other URIs, and files on
// another host, and paths that decode_path refuses give nullopt.
std::optional<std::string> file_uri_to_path(std::string_view uri);

// The lower-cased extension of the last component of a path ("PNG" of
// "/a/b.PNG"); empty when there is none.
std::string lower_extension(std::string_view path);

}  // namespace inkpress::shell
