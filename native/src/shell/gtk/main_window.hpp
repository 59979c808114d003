#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace inkpress::shell::gtk {

// The window "main" and the web view filling it.
struct MainWindow {
  GtkWindow* window;
  WebKitWebView* view;
};

// Creates the window "main": titled "Inkpress - Markdown Editor", 1200 × 800,
// at least 800 × 600. A view controlled by automation can be handed to a
// WebDriver session. Closing the window, or the page or a WebDriver session
// closing the view, destroys the window and ends the main loop.
MainWindow create_main_window(WebKitWebContext* context, WebKitUserContentManager* content,
                              bool controlled_by_automation);

}  // namespace inkpress::shell::gtk
