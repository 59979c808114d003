/*
 * Decides each navigation of the view. Loads of the start page or about:blank inside the view go
 * ahead, and every other navigation and every new-window request is ignored. A user's link click
 * to an external address is handed to the LinkOpener given at connection.
 */
#include "shell/gtk/navigation_policy.hpp"

#include <iostream>
#include <string_view>

#include "shell/common/web_origin.hpp"

namespace inkpress::shell::gtk {
namespace {

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer links) {
  // Other decision types, such as responses, return FALSE so WebKit applies its own default.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A request without a URI is treated as the empty address.
  const std::string_view address = uri ? uri : "";

  // Only in-view navigations can pass here, so not even the start page ever opens in a second
  // window.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && (is_start_page(address) || address == "about:blank"))
    return FALSE;
  const bool clicked = webkit_navigation_action_is_user_gesture(action) &&
                       webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  if (clicked && is_external_link(address)) static_cast<LinkOpener*>(links)->open(uri);
  webkit_policy_decision_ignore(decision);
  // TRUE tells WebKit the decision was made here.
  return TRUE;
}

}  // namespace

void DesktopLinks::open(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::cerr << "[shell] cannot open " << uri << ": " << error->message << '\n';
    g_error_free(error);
  }
}

void connect_navigation_policy(WebKitWebView* view, LinkOpener& links) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &links);
}

}  // namespace inkpress::shell::gtk
