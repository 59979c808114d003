/*
 * Carries each message the page posts to the "inkpress" handler into the Bridge. The Bridge's
 * answer goes back as the message's reply through PageEvents, so it is queued behind the events
 * already sent. The reply and the JavaScript context are referenced while the Bridge works, and
 * released once the reply has been given on the window's thread.
 */
#include "shell/gtk/page_calls.hpp"

#include <string>

#include "shell/gtk/g_ptr.hpp"

namespace inkpress::shell::gtk {
namespace {

// Owned by the signal connection, whose destroy notify deletes it when the connection goes.
struct PageCalls {
  const Bridge& bridge;
  PageEvents& events;
};

// Answers one message on the window's thread, whichever thread the answer
// comes from, after the events sent before it.
void send_reply(PageEvents& events, WebKitScriptMessageReply* reply, JSCContext* context, Result<std::string> answer) {
  events.send_after_events([reply, context, answer = std::move(answer)] {
    if (answer) {
      GPtr<JSCValue> value(jsc_value_new_string(context, answer->c_str()));
      webkit_script_message_reply_return_value(reply, value.get());
    } else {
      webkit_script_message_reply_return_error_message(reply, answer.error().c_str());
    }
    // Drops the references taken in on_message, once the reply has been given.
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto* calls = static_cast<PageCalls*>(data);
  GText request(jsc_value_to_string(message));
  JSCContext* context = jsc_value_get_context(message);
  g_object_ref(context);
  webkit_script_message_reply_ref(reply);
  // A message that cannot be read as a string reaches the bridge as the empty request.
  calls->bridge.handle(request ? request.get() : "", [&events = calls->events, reply, context](Result<std::string> answer) {
    send_reply(events, reply, context, std::move(answer));
  });
  // TRUE claims the message; the reply comes later through the reference kept above.
  return TRUE;
}

}  // namespace

void connect_page_calls(WebKitUserContentManager* content, const Bridge& bridge, PageEvents& events,
                        std::string_view bridge_script) {
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "inkpress", kBridgeWorld);
  g_signal_connect_data(content, "script-message-with-reply-received::inkpress", G_CALLBACK(on_message),
                        new PageCalls{bridge, events},
                        +[](gpointer calls, GClosure*) { delete static_cast<PageCalls*>(calls); }, GConnectFlags{});

  const std::string source(bridge_script);
  WebKitUserScript* script =
      webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
  // At document start the script runs in the bridge's world before any of the page's own scripts.
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace inkpress::shell::gtk
