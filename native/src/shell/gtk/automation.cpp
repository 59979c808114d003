/*
 * Enables WebKit automation on the web context and, once a session starts, names it after the
 * program with its build version. Each request from the session for a new web view is answered
 * with the program's one existing view.
 */
#include "shell/gtk/automation.hpp"

namespace inkpress::shell::gtk {
namespace {

// Every "create-web-view" request gets the same view, so WebDriver never opens a window of its
// own.
WebKitWebView* the_view(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "inkpress");
  webkit_application_info_set_version(info, INKPRESS_VERSION_MAJOR, INKPRESS_VERSION_MINOR, INKPRESS_VERSION_PATCH);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(the_view), view);
}

}  // namespace

void allow_automation(WebKitWebContext* context) { webkit_web_context_set_automation_allowed(context, TRUE); }

void serve_automation_sessions(WebKitWebContext* context, WebKitWebView* view) {
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
}

}  // namespace inkpress::shell::gtk
