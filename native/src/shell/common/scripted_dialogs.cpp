/*
 * Stands in for the native dialogs by taking answers one line at a time from a queue file. Each
 * dialog method builds a JSON description of its request, and next_answer takes the first answer
 * under a mutex and logs the request. The method then checks that the answer's shape fits its
 * dialog before converting it. On every call the queue file is read whole and rewritten without
 * its first answer.
 */
#include "shell/common/scripted_dialogs.hpp"

#include <fstream>

#include "platform/file_io.hpp"

namespace inkpress::shell {
namespace {

Json filters_json(const std::vector<FileFilter>& filters) {
  Json list = Json::array();
  for (const auto& filter : filters) list.push_back({{"name", filter.name}, {"extensions", filter.extensions}});
  return list;
}

Json optional_json(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Failure misfit(const Json& answer, const char* dialog) {
  return fail("scripted dialog answer " + answer.dump() + " does not fit a " + dialog + " dialog");
}

Result<std::optional<std::string>> one_path(const Json& answer, const char* dialog) {
  if (answer.is_null()) return std::optional<std::string>{};
  if (answer.is_string()) return std::optional<std::string>{answer.get<std::string>()};
  return misfit(answer, dialog);
}

}  // namespace

ScriptedDialogs::ScriptedDialogs(std::filesystem::path queue) : queue_(std::move(queue)) {}

Result<Json> ScriptedDialogs::next_answer(const Json& asked) {
  // The lock makes concurrent dialogs take distinct lines and keeps each read and rewrite of the
  // queue from interleaving with another.
  std::lock_guard lock(mutex_);
  auto answer = take_answer();
  // Logged once the answer is taken from the queue: a test that sees the
  // question may append the next answer without it being overwritten.
  std::ofstream log(queue_.string() + ".asked", std::ios::app);
  log << asked.dump() << '\n';
  return answer;
}

Result<Json> ScriptedDialogs::take_answer() {
  auto queue = platform::read_whole_file(queue_);
  if (!queue) return fail("Failed to read dialog answers '" + queue_.string() + "': " + queue.error());

  std::string_view rest = *queue;
  while (rest.starts_with('\n')) rest.remove_prefix(1);
  if (rest.empty()) return fail("no scripted dialog answer left in '" + queue_.string() + "'");
  const std::size_t end = rest.find('\n');
  const std::string line(rest.substr(0, end));
  // For a last line without a newline, rest becomes empty and the queue is rewritten as an empty
  // file.
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);

  Json answer = Json::parse(line, nullptr, false);
  if (answer.is_discarded()) return fail("scripted dialog answer is not JSON: " + line);
  // The queue is rewritten only after the line parsed, so a line that is not JSON stays first in
  // the file.
  if (auto kept = platform::write_file_atomically(queue_, rest); !kept)
    return fail("Failed to write dialog answers '" + queue_.string() + "': " + kept.error());
  return answer;
}

Result<std::optional<std::vector<std::string>>> ScriptedDialogs::open_files(const OpenFileRequest& request) {
  auto answer = next_answer({{"dialog", "open"},
                             {"title", optional_json(request.title)},
                             {"filters", filters_json(request.filters)},
                             {"multiple", request.multiple},
                             {"defaultPath", optional_json(request.default_path)}});
  if (!answer) return answer.failure();
  // A list is accepted only when the request allows several files. For a single-file request it
  // falls through to one_path and is reported as a misfit.
  if (answer->is_array() && request.multiple) {
    std::vector<std::string> paths;
    for (const auto& path : *answer) {
      if (!path.is_string()) return misfit(*answer, "open");
      paths.push_back(path.get<std::string>());
    }
    return std::optional{std::move(paths)};
  }
  auto path = one_path(*answer, "open");
  if (!path) return path.failure();
  if (!*path) return std::optional<std::vector<std::string>>{};
  // A single path is wrapped in a one-element list, whether or not several were allowed.
  return std::optional{std::vector<std::string>{std::move(**path)}};
}

Result<std::optional<SaveChoice>> ScriptedDialogs::save_file(const SaveFileRequest& request) {
  auto answer = next_answer({{"dialog", "save"},
                             {"title", optional_json(request.title)},
                             {"filters", filters_json(request.filters)},
                             {"defaultPath", optional_json(request.default_path)}});
  if (!answer) return answer.failure();
  auto path = one_path(*answer, "save");
  if (!path) return path.failure();
  if (!*path) return std::optional<SaveChoice>{};
  // Index 0 mirrors the desktop dialog selecting its first filter, which lets choose_save_path add
  // that filter's extension. With no filters there is no selection.
  const auto filter = request.filters.empty() ? std::nullopt : std::optional<std::size_t>{0};
  return std::optional{SaveChoice{std::move(**path), filter}};
}

Result<std::optional<std::string>> ScriptedDialogs::choose_folder(const FolderRequest& request) {
  auto answer = next_answer(
      {{"dialog", "folder"}, {"title", optional_json(request.title)}, {"defaultPath", optional_json(request.default_path)}});
  if (!answer) return answer.failure();
  return one_path(*answer, "folder");
}

Result<bool> ScriptedDialogs::show_message(const MessageRequest& request) {
  auto answer = next_answer({{"dialog", "message"},
                             {"title", optional_json(request.title)},
                             {"message", request.message},
                             {"kind", name_of(request.kind)},
                             {"buttons", name_of(request.buttons)}});
  if (!answer) return answer.failure();
  // Only true or false fits a message box; any other JSON value is reported along with the whole
  // answer.
  if (!answer->is_boolean()) return misfit(*answer, "message");
  return answer->get<bool>();
}

}  // namespace inkpress::shell
