/*
 * Builds the top-level window named "main" with its title, default size and minimum size, and
 * fills it with a web view bound to the given context and content manager, set up for automation
 * when asked.
 */
#include "shell/gtk/main_window.hpp"

namespace inkpress::shell::gtk {

MainWindow create_main_window(WebKitWebContext* context, WebKitUserContentManager* content,
                              bool controlled_by_automation) {
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_widget_set_name(GTK_WIDGET(window), "main");
  gtk_window_set_title(window, "Inkpress - Markdown Editor");
  gtk_window_set_default_size(window, 1200, 800);
  // With only GDK_HINT_MIN_SIZE set, GTK reads just min_width and min_height; the other zeroed
  // fields are ignored.
  GdkGeometry minimum{};
  minimum.min_width = 800;
  minimum.min_height = 600;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);

  // The automation flag is a construct-only property of the view, so it has to be given here
  // rather than set afterwards.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "is-controlled-by-automation", controlled_by_automation,
                                            nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Under WebDriver the page's console goes to standard output, where the
  // end-to-end tests show it when a test fails.
  if (controlled_by_automation) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  return {window, view};
}

}  // namespace inkpress::shell::gtk
