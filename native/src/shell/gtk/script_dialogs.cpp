/*
 * Answers the page's alert() and confirm() with the program's message boxes without blocking the
 * window's thread. The dialog is referenced, the message box is shown from a worker, and the
 * choice is posted back to the window's thread. There the page's dialog is answered, closed and
 * released. Other dialog types are left to WebKit.
 */
#include "shell/gtk/script_dialogs.hpp"

#include <exception>
#include <iostream>

#include "shell/gtk/main_thread.hpp"

namespace inkpress::shell::gtk {
namespace {

struct Answerers {
  Dialogs& dialogs;
  TaskPool& workers;
};

// Gives the page its answer and lets the dialog go. Window's thread only.
void answer(WebKitScriptDialog* dialog, bool is_confirm, bool confirmed) {
  if (is_confirm) webkit_script_dialog_confirm_set_confirmed(dialog, confirmed);
  webkit_script_dialog_close(dialog);
  webkit_script_dialog_unref(dialog);
}

// Runs on a worker. An error result and an exception from the message box both count as not
// accepted, and are written to standard error.
bool ask(Dialogs& dialogs, const MessageRequest& request) {
  try {
    const auto accepted = dialogs.show_message(request);
    if (accepted) return *accepted;
    std::cerr << "[script-dialog] " << accepted.error() << '\n';
  } catch (const std::exception& error) {
    std::cerr << "[script-dialog] " << error.what() << '\n';
  }
  return false;
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  // FALSE leaves prompts and other dialog types to WebKit's own handling.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  const bool is_confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM;
  MessageRequest request{webkit_script_dialog_get_message(dialog), "Inkpress",
                         is_confirm ? MessageKind::Warning : MessageKind::Info,
                         is_confirm ? MessageButtons::OkCancel : MessageButtons::Ok};

  // The page waits until the dialog is closed: every way out below closes it,
  // a failure counting as "cancel".
  auto* answerers = static_cast<Answerers*>(data);
  webkit_script_dialog_ref(dialog);
  try {
    answerers->workers.submit([dialog, is_confirm, request = std::move(request), &dialogs = answerers->dialogs] {
      // ask runs on the worker while the capture is built, before posting, so the window's thread
      // only applies the answer.
      post_to_main([dialog, is_confirm, confirmed = ask(dialogs, request)] { answer(dialog, is_confirm, confirmed); });
    });
  } catch (const std::exception& error) {
    std::cerr << "[script-dialog] " << error.what() << '\n';
    // If submit throws, the dialog is answered at once as cancel, which also drops the reference
    // taken above.
    answer(dialog, is_confirm, false);
  }
  return TRUE;
}

}  // namespace

void connect_script_dialogs(WebKitWebView* view, Dialogs& dialogs, TaskPool& workers) {
  g_signal_connect_data(view, "script-dialog", G_CALLBACK(on_script_dialog), new Answerers{dialogs, workers},
                        [](gpointer data, GClosure*) { delete static_cast<Answerers*>(data); }, GConnectFlags{});
}

}  // namespace inkpress::shell::gtk
