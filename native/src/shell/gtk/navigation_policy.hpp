#pragma once

#include <webkit2/webkit2.h>

#include "shell/common/link_opener.hpp"

namespace inkpress::shell::gtk {

// The view shows only the program's start page: every other navigation is
// refused, so a click on a link inside a document can never take the
// editor and its unsaved documents away. A user's click on an http, https,
// mailto or tel link, whether it opens a new window or not, goes to `links`;
// nothing else is opened, and no second window is ever created.
void connect_navigation_policy(WebKitWebView* view, LinkOpener& links);

// Opens addresses with the desktop's default handler.
class DesktopLinks final : public LinkOpener {
 public:
  void open(const std::string& uri) override;
};

}  // namespace inkpress::shell::gtk
