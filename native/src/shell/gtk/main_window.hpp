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
// WebDriver session. The program ends when its application holds no window
// (how a close request gets there: WindowClosing).
MainWindow create_main_window(WebKitWebContext* context, WebKitUserContentManager* content,
                              bool controlled_by_automation);

}  // namespace inkpress::shell::gtk
