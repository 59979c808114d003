#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/common/event_relay.hpp"
#include "shell/common/window.hpp"

namespace inkpress::shell::gtk {

// The page is told, by this event, that the window is about to close; it
// finishes its saves and then calls shell:close_window.
inline constexpr const char* kCloseRequestedEvent = "close-requested";

// Closing the window with its close button first lets the page finish its
// work: a page that listens for "close-requested" gets it and closes the
// window itself when its saves are done, or after kGraceSeconds at the
// latest; any other page is closed at once. A view closed by the engine (a
// WebDriver session that ends) goes at once. Destroying the window ends the
// main loop.
class WindowClosing final : public Window {
 public:
  static constexpr guint kGraceSeconds = 10;

  // Lives as long as the window.
  WindowClosing(GtkWindow* window, WebKitWebView* view, EventRelay& events);

  void close() override;

 private:
  void request();
  void destroy();

  GtkWindow* window_;
  EventRelay& events_;
  // Window's thread only.
  bool asked_ = false;
  bool destroyed_ = false;
  guint grace_ = 0;
};

}  // namespace inkpress::shell::gtk
