/*
 * Builds the two shell commands that open a path or the folder holding it. Each reads the string
 * argument "path", checks that it exists, resolves it, turns it into a file URI and hands that to
 * the LinkOpener, answering null. file_uri percent-encodes every byte outside a small set of plain
 * characters.
 */
#include "shell/common/open_commands.hpp"

#include <filesystem>

#include "commands/files/path_text.hpp"
#include "platform/file_io.hpp"

namespace inkpress::shell {
namespace {

// Hands `path`, or the folder that holds it, to the system.
Command opening(std::string name, LinkOpener& links, bool its_folder) {
  std::vector<std::string> keys{"path"};
  // keys is captured by value before it is moved into the Command, so the handler keeps its own
  // copy.
  Handler run = [&links, its_folder, keys](const ArgReader& in, EventSink&) -> Result<Json> {
    return detail::read_and_call<std::string>(in, keys, std::index_sequence_for<std::string>{},
                                              [&](std::string path) -> Result<Json> {
                                                // Existence is checked before resolving, so the
                                                // refusal quotes the path as the page gave it.
                                                if (!platform::exists(path))
                                                  return fail(files::quoted_path(path) + " does not exist");
                                                const std::filesystem::path absolute =
                                                    platform::resolved_path(path);
                                                // parent_path of the resolved path gives the holding
                                                // folder: "/home/u/a.pdf" opens "/home/u".
                                                links.open(file_uri(its_folder ? absolute.parent_path().string()
                                                                               : absolute.string()));
                                                return Json(nullptr);
                                              });
  };
  return Command{std::move(name), std::move(keys), RunMode::InCall, std::move(run)};
}

}  // namespace

std::string file_uri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  return uri;
}

std::vector<Command> open_commands(LinkOpener& links) {
  return {opening("shell:open_path", links, false), opening("shell:show_in_folder", links, true)};
}

}  // namespace inkpress::shell
