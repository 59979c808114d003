#pragma once

// Files the program stages for another program to read (the HTML a browser
// prints), kept where no other user of the machine can read or swap them.

#include <filesystem>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace inkpress::platform {

// The system's temporary folder: $TMPDIR when set, otherwise /tmp.
std::filesystem::path system_temp_folder();

// The name of a staging folder of this user's own: `name`, "-" and the
// user's id. Each user of the machine gets a folder of their own, so a folder
// another user made first under the shared name never stands in the way.
std::string per_user_name(std::string_view name);

// Makes `folder` (and any missing parent) exist as a folder that only this
// user can enter or change. A folder already there of ours is closed to
// others; a link, a file or another user's folder in its place is refused,
// since whoever owns the folder can replace what is put in it.
Status ensure_private_folder(const std::filesystem::path& folder);

// Creates a file that did not exist before in `folder`, named `prefix`,
// random characters and `suffix`, readable and writable by this user only,
// and writes `bytes` to it. Nothing is left behind when writing fails.
Result<std::filesystem::path> write_new_private_file(const std::filesystem::path& folder, std::string_view prefix,
                                                     std::string_view suffix, std::string_view bytes);

// Creates the file `wanted` with `bytes`, like the above, when nothing has
// that name yet; otherwise a new file beside it named by its stem, a dot,
// random characters and its extension, so that no file already there (or
// a link put there) is ever written through. Answers the path written.
Result<std::filesystem::path> write_new_private_file(const std::filesystem::path& wanted, std::string_view bytes);

}  // namespace inkpress::platform
