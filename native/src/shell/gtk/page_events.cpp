#include "shell/gtk/page_events.hpp"

#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/page_calls.hpp"

namespace inkpress::shell::gtk {

void PageEvents::deliver(const std::string& name, const Json& payload) {
  const Json event{{"event", name}, {"payload", payload}};
  std::string detail = event.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(detail));
  // The first pending event schedules the dispatch of all of them. Replies are
  // posted to the same queue, so an event sent before a reply reaches the
  // page before it.
  if (pending_.size() == 1) post_to_main([this] { flush(); });
}

void PageEvents::flush() {
  std::vector<std::string> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
  }
  if (!view_ || batch.empty()) return;
  // Arguments of a script call are plain values: the batch goes as the JSON
  // text of a list of details.
  const std::string details = Json(batch).dump();
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "details", "s", details.c_str());
  webkit_web_view_call_async_javascript_function(
      view_,
      "for (const detail of JSON.parse(details)) window.dispatchEvent(new CustomEvent('inkpress:event', { detail }));",
      -1, g_variant_dict_end(&arguments), kBridgeWorld, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace inkpress::shell::gtk
