/*
 * Turns a request to close the window into a question to the page. If the page listens, the
 * close-requested event is sent once. The window is then destroyed by close() or when the grace
 * timer ends; otherwise it is destroyed at once. Once destroyed, further requests do nothing.
 */
#include "shell/gtk/window_closing.hpp"

#include "shell/gtk/main_thread.hpp"

namespace inkpress::shell::gtk {

WindowClosing::WindowClosing(GtkWindow* window, WebKitWebView* view, EventRelay& events)
    : window_(window), events_(events) {
  g_signal_connect_swapped(window, "delete-event", G_CALLBACK(+[](WindowClosing* closing) -> gboolean {
                             closing->request();
                             return TRUE;  // the window stays until the page is done
                           }),
                           this);
  // A WebDriver session that ends closes the view and expects it gone at once.
  g_signal_connect_swapped(view, "close", G_CALLBACK(+[](WindowClosing* closing) { closing->destroy(); }), this);
  g_signal_connect_swapped(window, "destroy", G_CALLBACK(+[](WindowClosing* closing) {
                             closing->destroyed_ = true;
                             if (closing->grace_) g_source_remove(closing->grace_);
                             closing->grace_ = 0;
                           }),
                           this);
}

void WindowClosing::close() {
  // Posted to the window's thread, so close() can be called from any thread.
  post_to_main([this] { destroy(); });
}

void WindowClosing::request() {
  // A repeated request while waiting, or one after destruction, is ignored, so the event is sent
  // at most once.
  if (destroyed_ || asked_) return;
  if (!events_.listens(kCloseRequestedEvent)) {
    destroy();
    return;
  }
  asked_ = true;
  events_.emit(kCloseRequestedEvent, nullptr);
  // If nothing closes the window within kGraceSeconds, the timer destroys it.
  grace_ = g_timeout_add_seconds(
      kGraceSeconds,
      [](gpointer data) -> gboolean {
        auto* closing = static_cast<WindowClosing*>(data);
        closing->grace_ = 0;
        closing->destroy();
        return G_SOURCE_REMOVE;
      },
      this);
}

void WindowClosing::destroy() {
  if (destroyed_) return;
  gtk_widget_destroy(GTK_WIDGET(window_));
}

}  // namespace inkpress::shell::gtk
