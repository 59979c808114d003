/*
 * Reads and writes the desktop's CLIPBOARD selection as text. Both operations run through
 * wait_on_main, so the GTK calls happen on the window's thread while the caller gets a result back
 * directly.
 */
#include "shell/gtk/desktop_clipboard.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "shell/gtk/main_thread.hpp"

namespace inkpress::shell::gtk {
namespace {

using Text = std::optional<std::string>;

::GtkClipboard* desktop_clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

}  // namespace

Result<Text> DesktopClipboard::read_text() {
  return wait_on_main<Text>([](std::function<void(Text)> answer) {
    // Asking is asynchronous: another program may own the clipboard.
    gtk_clipboard_request_text(
        desktop_clipboard(),
        [](::GtkClipboard*, const gchar* text, gpointer data) {
          // The callback was copied to the heap for this one request, and the unique_ptr frees it
          // after the call. A null text (an empty clipboard, or one with no text form) becomes
          // nullopt.
          std::unique_ptr<std::function<void(Text)>> deliver(static_cast<std::function<void(Text)>*>(data));
          (*deliver)(text ? Text(text) : std::nullopt);
        },
        new std::function<void(Text)>(std::move(answer)));
  }, Text{});
}

Status DesktopClipboard::write_text(const std::string& text) {
  const bool written = wait_on_main<bool>([text](std::function<void(bool)> done) {
    gtk_clipboard_set_text(desktop_clipboard(), text.data(), static_cast<gint>(text.size()));
    done(true);
  }, false);
  if (!written) return fail("The clipboard could not be written");
  return success();
}

}  // namespace inkpress::shell::gtk
