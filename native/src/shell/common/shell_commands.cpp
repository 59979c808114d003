/*
 * Builds the table of shell commands the interface calls by name. Each command decodes its named
 * arguments, calls a dialog, clipboard, file, printer, watcher, event or window facility, and
 * turns the outcome into JSON. Decoders for filters and the two message enums let those arguments
 * be read from JSON, and bound wraps each typed lambda as an in-call Command. The handlers keep
 * references to the facilities' objects, which must outlive the returned table.
 */
#include "shell/common/shell_commands.hpp"

#include <array>
#include <string>
#include <utility>

#include "commands/files/write_order.hpp"
#include "shell/common/file_facility.hpp"
#include "shell/common/recovery_folder.hpp"
#include "shell/common/save_path.hpp"

namespace inkpress {
namespace decode {

template <>
struct Decoder<shell::FileFilter> {
  static Result<shell::FileFilter> read(const Json& value) {
    shell::FileFilter filter;
    RecordReader in(value, "FileFilter");
    in.field("name", filter.name);
    in.field("extensions", filter.extensions);
    if (auto done = in.finish(); !done) return done.failure();
    return filter;
  }
};

// A text naming one of a few variants: "unknown variant `x`, expected one of `a`, `b`".
template <class E, std::size_t N>
Result<E> read_variant(const Json& value, const std::array<E, N>& variants) {
  auto text = decode::read<std::string>(value);
  if (!text) return text.failure();
  std::string expected;
  for (E variant : variants) {
    if (*text == shell::name_of(variant)) return variant;
    // The expected list is built while searching, so it is complete only when nothing matched. "x"
    // against info, warning and error gives "unknown variant `x`, expected one of `info`,
    // `warning`, `error`".
    expected += (expected.empty() ? "`" : ", `") + std::string(shell::name_of(variant)) + "`";
  }
  return fail("unknown variant `" + *text + "`, expected one of " + expected);
}

template <>
struct Decoder<shell::MessageKind> {
  static Result<shell::MessageKind> read(const Json& value) { return read_variant(value, shell::kMessageKinds); }
};

template <>
struct Decoder<shell::MessageButtons> {
  static Result<shell::MessageButtons> read(const Json& value) { return read_variant(value, shell::kMessageButtons); }
};

}  // namespace decode

namespace shell {
namespace {

using Text = std::optional<std::string>;
using Filters = std::optional<std::vector<FileFilter>>;

// Like `command(...)`, for handlers that hold on to the shell's facilities.
// Every shell command runs in the call: the bridge already calls it on a
// worker thread.
template <class... A, class F>
Command bound(std::string name, std::array<const char*, sizeof...(A)> keys, F handler) {
  // The keys are copied into the handler, which outlives this call. The array's size ties their
  // count to the argument types, so each type has exactly one key.
  std::vector<std::string> names(keys.begin(), keys.end());
  // The event sink is unused because these commands answer only through their result.
  Handler run = [handler, names](const ArgReader& in, EventSink&) {
    return detail::read_and_call<A...>(in, names, std::index_sequence_for<A...>{}, handler);
  };
  return Command{std::move(name), std::move(names), RunMode::InCall, std::move(run)};
}

template <class T>
Result<Json> as_json(Result<T> outcome) {
  if (!outcome) return outcome.failure();
  // Works for any T that Json can be built from, such as the bool of a message box or the path of
  // the recovery folder.
  return Json(std::move(*outcome));
}

Result<Json> value_or_null(Result<std::optional<std::string>> chosen) {
  if (!chosen) return chosen.failure();
  // nullopt, as from a cancelled dialog, becomes JSON null; a failure passes through unchanged.
  return *chosen ? Json(**chosen) : Json(nullptr);
}

}  // namespace

std::vector<Command> shell_command_table(ShellFacilities facilities) {
  // These are references to the facilities' objects. The lambdas capture them by reference, so the
  // commands keep using those objects after this function returns.
  Dialogs& dialogs = facilities.dialogs;
  Clipboard& clipboard = facilities.clipboard;
  EventRelay& events = facilities.events;
  PagePrinter& printer = facilities.printer;
  Window& window = facilities.window;
  return {
      bound<Text, Filters, std::optional<bool>, Text>(
          "shell:dialog_open", {"title", "filters", "multiple", "defaultPath"},
          [&dialogs](Text title, Filters filters, std::optional<bool> multiple, Text default_path) -> Result<Json> {
            // When the caller leaves them out, multiple defaults to false and filters to an empty
            // list.
            const bool many = multiple.value_or(false);
            auto chosen = dialogs.open_files({std::move(title), filters.value_or(std::vector<FileFilter>{}), many,
                                              std::move(default_path)});
            if (!chosen) return chosen.failure();
            // A cancelled dialog and an empty selection both answer null. With several files
            // allowed the paths come back as a list; otherwise only the first path comes back, as
            // a string.
            if (!*chosen || (*chosen)->empty()) return Json(nullptr);
            return many ? Json(**chosen) : Json((*chosen)->front());
          }),
      bound<Text, Filters, Text>(
          "shell:dialog_save", {"title", "filters", "defaultPath"},
          [&dialogs](Text title, Filters filters, Text default_path) {
            // Goes through choose_save_path rather than the dialog directly, so an extension may
            // be added and a replace question may follow, possibly reopening the dialog.
            return value_or_null(choose_save_path(
                dialogs, {std::move(title), filters.value_or(std::vector<FileFilter>{}), std::move(default_path)}));
          }),
      bound<Text, Text>("shell:dialog_folder", {"title", "defaultPath"},
                        [&dialogs](Text title, Text default_path) {
                          return value_or_null(dialogs.choose_folder({std::move(title), std::move(default_path)}));
                        }),
      bound<std::string, Text, std::optional<MessageKind>, std::optional<MessageButtons>>(
          "shell:dialog_message", {"message", "title", "kind", "buttons"},
          [&dialogs](std::string message, Text title, std::optional<MessageKind> kind,
                     std::optional<MessageButtons> buttons) {
            // When kind and buttons are omitted, this shows an info box with an Ok button.
            return as_json(dialogs.show_message({std::move(message), std::move(title),
                                                 kind.value_or(MessageKind::Info),
                                                 buttons.value_or(MessageButtons::Ok)}));
          }),
      bound<std::string>("shell:fs_read_file", {"path"},
                         [](std::string path) { return as_json(read_file_bytes(path)); }),
      bound<std::string>("shell:fs_read_file_with_state", {"path"},
                         [](std::string path) { return read_file_bytes_with_state(path); }),
      files::in_write_order(
          bound<std::string, std::string, std::optional<platform::ExpectedFile>>(
              "shell:fs_write_file", {"path", "data", "expected"},
              [](std::string path, std::string data, std::optional<platform::ExpectedFile> expected) {
                return write_file_bytes(path, data, expected);
              }),
          "path"),
      bound<std::vector<std::string>>("shell:watch_files", {"paths"},
                                      [&watcher = facilities.watcher](std::vector<std::string> paths) -> Result<Json> {
                                        // The given list replaces whatever was watched before, and
                                        // the command answers null at once; changes arrive later
                                        // as events.
                                        watcher.watch_only(paths);
                                        return Json(nullptr);
                                      }),
      bound<std::string>("shell:fs_read_dir", {"path"}, [](std::string path) { return as_json(read_folder(path)); }),
      bound<>("shell:recovery_folder", {}, []() { return as_json(prepare_recovery_folder()); }),
      bound<>("shell:clipboard_read", {},
              [&clipboard]() { return value_or_null(clipboard.read_text()); }),
      bound<std::string>("shell:clipboard_write", {"text"},
                         [&clipboard](std::string text) { return as_json(clipboard.write_text(text)); }),
      bound<std::string>("shell:listen", {"event"},
                         [&events](std::string event) -> Result<Json> {
                           events.subscribe(event);
                           return Json(nullptr);
                         }),
      bound<std::string, Text>("shell:print_page", {"html", "pdfPath"},
                               [&printer](std::string html, Text pdf_path) {
                                 return as_json(printer.print_page(html, pdf_path));
                               }),
      bound<>("shell:close_window", {}, [&window]() -> Result<Json> {
        window.close();
        return Json(nullptr);
      }),
  };
}

}  // namespace shell
}  // namespace inkpress
