#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace inkpress::shell {

// A named group of extensions offered by a file dialog ("Markdown": md,
// markdown); "*" stands for every file.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct OpenFileRequest {
  std::optional<std::string> title;
  std::vector<FileFilter> filters;
  bool multiple = false;
  std::optional<std::string> default_path;  // a folder to start in, or a file to preselect
};

struct SaveFileRequest {
  std::optional<std::string> title;
  std::vector<FileFilter> filters;
  std::optional<std::string> default_path;  // a proposed name, with or without a folder
};

// What a save dialog answered: the path, and which of the request's filters
// was selected when the user accepted (none when it had no filters).
struct SaveChoice {
  std::string path;
  std::optional<std::size_t> filter;
  bool operator==(const SaveChoice&) const = default;
};

struct FolderRequest {
  std::optional<std::string> title;
  std::optional<std::string> default_path;
};

enum class MessageKind { Info, Warning, Error };
enum class MessageButtons { Ok, OkCancel, YesNo };
inline constexpr std::array kMessageKinds = {MessageKind::Info, MessageKind::Warning, MessageKind::Error};
inline constexpr std::array kMessageButtons = {MessageButtons::Ok, MessageButtons::OkCancel, MessageButtons::YesNo};

// The names the interface uses: "info", "warning", "error"; "ok", "okCancel", "yesNo".
std::string_view name_of(MessageKind kind);
std::string_view name_of(MessageButtons buttons);

struct MessageRequest {
  std::string message;
  std::optional<std::string> title;
  MessageKind kind = MessageKind::Info;
  MessageButtons buttons = MessageButtons::Ok;
};

// The native dialogs. Each call blocks the calling worker thread until the
// user answers (implementations show the dialog on the window's thread);
// nothing chosen is nullopt, a message box answers whether it was accepted.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual Result<std::optional<std::vector<std::string>>> open_files(const OpenFileRequest& request) = 0;
  virtual Result<std::optional<SaveChoice>> save_file(const SaveFileRequest& request) = 0;
  virtual Result<std::optional<std::string>> choose_folder(const FolderRequest& request) = 0;
  virtual Result<bool> show_message(const MessageRequest& request) = 0;
};

// The glob a dialog filter uses for one extension, matching any letter case:
// "md" is "*.[mM][dD]"; "*" is "*".
std::string extension_glob(const std::string& extension);

}  // namespace inkpress::shell
