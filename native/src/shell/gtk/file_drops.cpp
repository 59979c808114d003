/*
 * Turns GTK drag-and-drop signals on the web view into a "file-drop" event with the dropped paths
 * and the drop point. Both handlers share one heap DropState. on_drop records the position and
 * asks the collector, and on_data_received feeds the collector the URI list. Whenever either call
 * yields a non-empty path list, the event is emitted. The state is freed along with the drag-drop
 * connection.
 */
#include "shell/gtk/file_drops.hpp"

#include "shell/common/drop_collector.hpp"

namespace inkpress::shell::gtk {
namespace {

struct DropState {
  EventRelay& events;
  DropCollector collector;
  Json position;
};

void report(DropState& state, const std::optional<std::vector<std::string>>& paths) {
  if (!paths || paths->empty()) return;
  state.events.emit(kFileDropEvent, Json{{"paths", *paths}, {"position", state.position}});
}

void on_data_received(GtkWidget*, GdkDragContext* drag, gint, gint, GtkSelectionData* selection, guint, guint,
                      gpointer data) {
  gchar** uris = gtk_selection_data_get_uris(selection);
  if (!uris) return;
  std::vector<std::string> list;
  for (gchar** uri = uris; *uri; ++uri) list.emplace_back(*uri);
  g_strfreev(uris);
  auto& state = *static_cast<DropState*>(data);
  report(state, state.collector.data_received(drag, list));
}

gboolean on_drop(GtkWidget*, GdkDragContext* drag, gint x, gint y, guint, gpointer data) {
  auto& state = *static_cast<DropState*>(data);
  // Stored before the collector is asked, so an event emitted from on_data_received carries the
  // last drop's point.
  state.position = Json{{"x", x}, {"y", y}};
  report(state, state.collector.dropped(drag));
  return FALSE;  // the web view goes on with its own handling of the drop
}

}  // namespace

void connect_file_drops(WebKitWebView* view, EventRelay& events) {
  auto* state = new DropState{events, {}, Json{{"x", 0}, {"y", 0}}};
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data_received), state);
  g_signal_connect_data(view, "drag-drop", G_CALLBACK(on_drop), state,
                        [](gpointer data, GClosure*) { delete static_cast<DropState*>(data); }, GConnectFlags{});
}

}  // namespace inkpress::shell::gtk
