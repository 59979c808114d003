#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "lib/json.hpp"
#include "shell/common/page_outbox.hpp"

namespace inkpress::shell::gtk {

// Dispatches events into the page as "inkpress:event" DOM events (see
// resources/bridge.js), in the order they were sent, in batches (see
// PageOutbox); replies to the page's calls go through the same outbox so that
// they never overtake the events sent before them.
class PageEvents {
 public:
  PageEvents();

  // The view that events go to; null once the window is gone. Window's thread only.
  void set_view(WebKitWebView* view) { view_ = view; }

  // Any thread.
  void deliver(const std::string& name, const Json& payload);
  // Any thread: `send` runs on the window's thread after the events delivered before.
  void send_after_events(std::function<void()> send);

  // A new page was loaded: events not yet dispatched were the previous
  // page's, and are dropped.
  void page_started();

 private:
  bool dispatch(const std::vector<std::string>& batch);
  static void on_dispatched(GObject* view, GAsyncResult* result, gpointer self);

  WebKitWebView* view_ = nullptr;
  PageOutbox outbox_;
};

}  // namespace inkpress::shell::gtk
