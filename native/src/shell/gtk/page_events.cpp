#include "shell/gtk/page_events.hpp"

#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/page_calls.hpp"
#include "lib/state_events.hpp"

namespace inkpress::shell::gtk {

PageEvents::PageEvents()
    : outbox_(post_to_main, [this](std::vector<std::string> batch) { return dispatch(batch); }) {}

void PageEvents::deliver(const std::string& name, const Json& payload) {
  const Json event{{"event", name}, {"payload", payload}};
  outbox_.event(event.dump(-1, ' ', false, Json::error_handler_t::replace), state_reported(name, payload));
}

void PageEvents::send_after_events(std::function<void()> send) { outbox_.message(std::move(send)); }

void PageEvents::page_started() { outbox_.drop_events(); }

bool PageEvents::dispatch(const std::vector<std::string>& batch) {
  if (!view_) return false;
  // Arguments of a script call are plain values: the batch goes as the JSON
  // text of a list of details.
  const std::string details = Json(batch).dump();
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "details", "s", details.c_str());
  webkit_web_view_call_async_javascript_function(
      view_,
      "for (const detail of JSON.parse(details)) window.dispatchEvent(new CustomEvent('inkpress:event', { detail }));",
      -1, g_variant_dict_end(&arguments), kBridgeWorld, nullptr, nullptr, on_dispatched, this);
  return true;
}

void PageEvents::on_dispatched(GObject* view, GAsyncResult* result, gpointer self) {
  // A failed call (the page went away meanwhile) ends the batch all the same.
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (value) g_object_unref(value);
  static_cast<PageEvents*>(self)->outbox_.batch_dispatched();
}

}  // namespace inkpress::shell::gtk
