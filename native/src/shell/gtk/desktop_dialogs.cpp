/*
 * Shows GTK's native file choosers and message dialogs. Each is built inside wait_on_main on the
 * window's thread, and its "response" handler delivers the answer later rather than running a
 * blocking loop. The three file methods share run_file_chooser and pass a prepare callback that
 * sets filters, multiple selection or a starting place. accepted turns the result into UTF-8 paths
 * plus the selected filter's index. parent_ is read through its address, so a dialog opened after
 * the window is gone sees null and has no parent.
 */
#include "shell/gtk/desktop_dialogs.hpp"

#include <filesystem>
#include <functional>

#include "lib/utf8.hpp"
#include "platform/file_io.hpp"
#include "shell/gtk/g_ptr.hpp"
#include "shell/gtk/main_thread.hpp"

namespace inkpress::shell::gtk {
namespace {

using Paths = std::vector<std::string>;

// What the user accepted: the paths, and the index of the filter selected then.
struct Accepted {
  Paths paths;
  // The position among the added filters, which follows request.filters, because add_filters adds
  // them in that order.
  std::optional<std::size_t> filter;
};
using Chosen = std::optional<Accepted>;

// Each FileFilter becomes one GTK filter, with one extension_glob pattern per extension.
void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const auto& extension : filter.extensions)
      gtk_file_filter_add_pattern(gtk_filter, extension_glob(extension).c_str());
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
  }
}

Accepted accepted(GtkFileChooser* chooser) {
  Accepted answer;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = names; item; item = item->next) {
    // File names come in the file system's bytes, which need not be UTF-8.
    answer.paths.push_back(to_valid_utf8(static_cast<const char*>(item->data)));
    g_free(item->data);
  }
  g_slist_free(names);
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  // -1 when no filter is current, which leaves filter empty.
  const gint selected = g_slist_index(filters, gtk_file_chooser_get_filter(chooser));
  g_slist_free(filters);
  if (selected >= 0) answer.filter = static_cast<std::size_t>(selected);
  return answer;
}

// Shows a native file chooser and answers with the chosen paths, or nothing
// when it was cancelled. `prepare` sets the chooser up before it is shown.
Chosen run_file_chooser(GtkWindow* const* parent, GtkFileChooserAction action, const std::optional<std::string>& title,
                        const char* accept, std::function<void(GtkFileChooser*)> prepare) {
  // parent is a pointer to parent_, so the window is read when the lambda runs, not when the
  // request was made. A destroyed window gives null here.
  return wait_on_main<Chosen>([=](std::function<void(Chosen)> answer) {
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(title ? title->c_str() : nullptr, *parent, action, accept, "_Cancel");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    prepare(GTK_FILE_CHOOSER(dialog));
    // The answer callback lives on the heap for as long as the signal connection, and the destroy
    // notify passed with it deletes it.
    struct Pending {
      std::function<void(Chosen)> answer;
    };
    g_signal_connect_data(
        dialog, "response",
        G_CALLBACK(+[](GtkNativeDialog* native, gint response, gpointer data) {
          auto* pending = static_cast<Pending*>(data);
          Chosen chosen;
          if (response == GTK_RESPONSE_ACCEPT) chosen = accepted(GTK_FILE_CHOOSER(native));
          pending->answer(std::move(chosen));
          // Drops the reference from gtk_file_chooser_native_new. Once the chooser is finalized,
          // its handler goes away and Pending is deleted.
          g_object_unref(native);
        }),
        new Pending{std::move(answer)}, [](gpointer data, GClosure*) { delete static_cast<Pending*>(data); },
        GConnectFlags{});
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  }, Chosen{});
}

// A cancel and an empty acceptance both give nullopt, and only the first path counts.
std::optional<std::string> first(Chosen chosen) {
  if (!chosen || chosen->paths.empty()) return std::nullopt;
  return chosen->paths.front();
}

GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::Error:
      return GTK_MESSAGE_ERROR;
    case MessageKind::Info:
      break;
  }
  return GTK_MESSAGE_INFO;
}

GtkButtonsType buttons_type(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel:
      return GTK_BUTTONS_OK_CANCEL;
    case MessageButtons::YesNo:
      return GTK_BUTTONS_YES_NO;
    case MessageButtons::Ok:
      break;
  }
  return GTK_BUTTONS_OK;
}

}  // namespace

DesktopDialogs::DesktopDialogs(GtkWindow* parent) : parent_(parent) {
  // The handler keeps &parent_ and writes null into it, so this object has to outlive the window.
  g_signal_connect_swapped(parent, "destroy", G_CALLBACK(+[](GtkWindow** gone) { *gone = nullptr; }), &parent_);
}

Result<std::optional<Paths>> DesktopDialogs::open_files(const OpenFileRequest& request) {
  Chosen chosen = run_file_chooser(&parent_, GTK_FILE_CHOOSER_ACTION_OPEN, request.title, "_Open",
                          [&request](GtkFileChooser* chooser) {
                            // default_path is used as the starting folder when it is a directory,
                            // and as a preselected file otherwise.
                            gtk_file_chooser_set_select_multiple(chooser, request.multiple);
                            add_filters(chooser, request.filters);
                            if (!request.default_path) return;
                            if (platform::is_directory(*request.default_path))
                              gtk_file_chooser_set_current_folder(chooser, request.default_path->c_str());
                            else
                              gtk_file_chooser_set_filename(chooser, request.default_path->c_str());
                          });
  // A cancel is a successful result with no paths, not an error.
  if (!chosen) return std::optional<Paths>{};
  return std::optional{std::move(chosen->paths)};
}

Result<std::optional<SaveChoice>> DesktopDialogs::save_file(const SaveFileRequest& request) {
  Chosen chosen = run_file_chooser(
      &parent_, GTK_FILE_CHOOSER_ACTION_SAVE, request.title, "_Save", [&request](GtkFileChooser* chooser) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        add_filters(chooser, request.filters);
        if (!request.default_path) return;
        // The folder is used only if it exists, and the last part becomes the suggested name. For
        // example, "/notes/a.md" starts in /notes with "a.md" filled in.
        const std::filesystem::path proposed(*request.default_path);
        if (proposed.has_parent_path() && platform::is_directory(proposed.parent_path()))
          gtk_file_chooser_set_current_folder(chooser, proposed.parent_path().c_str());
        gtk_file_chooser_set_current_name(chooser, proposed.filename().c_str());
      });
  auto path = first(chosen);
  if (!path) return std::optional<SaveChoice>{};
  return std::optional{SaveChoice{std::move(*path), chosen->filter}};
}

Result<std::optional<std::string>> DesktopDialogs::choose_folder(const FolderRequest& request) {
  return first(run_file_chooser(&parent_, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, request.title, "_Select",
                                [&request](GtkFileChooser* chooser) {
                                  // A default that is not an existing folder is ignored.
                                  if (request.default_path && platform::is_directory(*request.default_path))
                                    gtk_file_chooser_set_current_folder(chooser, request.default_path->c_str());
                                }));
}

Result<bool> DesktopDialogs::show_message(const MessageRequest& request) {
  GtkWindow* const* parent = &parent_;
  return wait_on_main<bool>([parent, request](std::function<void(bool)> answer) {
    // "%s" keeps any percent signs in the message from being read as format directives.
    GtkWidget* dialog = gtk_message_dialog_new(*parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               message_type(request.kind), buttons_type(request.buttons), "%s",
                                               request.message.c_str());
    if (request.title) gtk_window_set_title(GTK_WINDOW(dialog), request.title->c_str());
    struct Pending {
      std::function<void(bool)> answer;
    };
    g_signal_connect_data(
        dialog, "response",
        G_CALLBACK(+[](GtkDialog* shown, gint response, gpointer data) {
          // Only OK or Yes give true; Cancel, No and closing the dialog give false.
          static_cast<Pending*>(data)->answer(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
          gtk_widget_destroy(GTK_WIDGET(shown));
        }),
        new Pending{std::move(answer)}, [](gpointer data, GClosure*) { delete static_cast<Pending*>(data); },
        GConnectFlags{});
    gtk_widget_show(dialog);
  }, false);
}

}  // namespace inkpress::shell::gtk
