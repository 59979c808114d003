#pragma once

#include <webkit2/webkit2.h>

#include <mutex>
#include <string>
#include <vector>

#include "lib/json.hpp"

namespace inkpress::shell::gtk {

// Dispatches events into the page as "inkpress:event" DOM events (see
// resources/bridge.js), in the order they were sent. Events sent in a burst
// (a search reports every file) go to the page together, in one script call
// per turn of the main loop.
class PageEvents {
 public:
  // The view that events go to; null once the window is gone. Window's thread only.
  void set_view(WebKitWebView* view) { view_ = view; }

  // Any thread.
  void deliver(const std::string& name, const Json& payload);

 private:
  void flush();

  WebKitWebView* view_ = nullptr;
  std::mutex mutex_;
  std::vector<std::string> pending_;  // event details not yet dispatched
};

}  // namespace inkpress::shell::gtk
