/*
 * Turns an asset address into an image file's bytes and content type. It strips the prefix and any
 * query or fragment, decodes the path, checks that the extension names an image type and that the
 * path is a regular file, then reads the file whole.
 */
#include "shell/common/asset_files.hpp"

#include <sys/stat.h>

#include "commands/files/path_text.hpp"
#include "platform/file_io.hpp"
#include "platform/os_error.hpp"
#include "shell/common/content_type.hpp"
#include "shell/common/uri_text.hpp"

namespace inkpress::shell {
namespace {

constexpr std::string_view kAssetPrefix = "asset://localhost/";


}  // namespace

Result<AssetFile> load_asset(std::string_view uri) {
  if (!uri.starts_with(kAssetPrefix)) return fail("Not an asset address: " + std::string(uri));
  const std::string_view encoded = uri.substr(kAssetPrefix.size(), uri.substr(kAssetPrefix.size()).find_first_of("?#"));
  auto path = decode_path(encoded);
  if (!path) return fail("Not an asset address: " + std::string(uri));

  auto type = image_content_type_for(*path);
  if (!type) return fail(files::quoted_path(*path) + " is not an image");

  // Only plain files: a device or a named pipe would never finish reading.
  struct stat info {};
  // stat follows links, so a link to a regular image file is served.
  if (::stat(path->c_str(), &info) != 0)
    return fail("Failed to read file " + files::quoted_path(*path) + ": " + platform::last_os_error_text());
  if (!S_ISREG(info.st_mode)) return fail(files::quoted_path(*path) + " is not a file");

  // read_whole_file checks the type again once the file is open, so a file swapped after the stat
  // is still refused.
  auto bytes = platform::read_whole_file(*path);
  if (!bytes) return fail("Failed to read file " + files::quoted_path(*path) + ": " + bytes.error());
  return AssetFile{std::move(*bytes), std::string(*type)};
}

}  // namespace inkpress::shell
