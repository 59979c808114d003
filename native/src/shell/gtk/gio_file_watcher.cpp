#include "shell/gtk/gio_file_watcher.hpp"

#include <set>
#include <utility>

#include "shell/gtk/g_ptr.hpp"

namespace inkpress::shell::gtk {

struct GioFileWatcher::Watched {
  GioFileWatcher* owner = nullptr;
  std::string path;
  GPtr<GFile> file;
  GPtr<GFileMonitor> monitor;

  ~Watched() {
    if (!monitor) return;
    g_signal_handlers_disconnect_by_data(monitor.get(), this);
    g_file_monitor_cancel(monitor.get());
  }
};

namespace {

// A file moved away (renamed within its folder or out of it) is gone from
// its path just like a deleted one; one moved onto the path replaced it.
FileChange change_of(GFileMonitorEvent event, GFile* watched, GFile* file) {
  switch (event) {
    case G_FILE_MONITOR_EVENT_DELETED:
    case G_FILE_MONITOR_EVENT_MOVED_OUT:
      return FileChange::Deleted;
    case G_FILE_MONITOR_EVENT_RENAMED:
      return g_file_equal(file, watched) ? FileChange::Deleted : FileChange::Changed;
    default:
      return FileChange::Changed;
  }
}

}  // namespace

GioFileWatcher::GioFileWatcher(Notify notify) : notify_(std::move(notify)) {}

GioFileWatcher::~GioFileWatcher() = default;

void GioFileWatcher::watch_only(const std::vector<std::string>& paths) {
  struct PendingList {
    GioFileWatcher* watcher;
    std::vector<std::string> paths;
  };
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) {
        auto* list = static_cast<PendingList*>(data);
        list->watcher->apply(list->paths);
        return G_SOURCE_REMOVE;
      },
      new PendingList{this, paths}, [](gpointer data) { delete static_cast<PendingList*>(data); });
}

void GioFileWatcher::apply(const std::vector<std::string>& paths) {
  const std::set<std::string> wanted(paths.begin(), paths.end());
  std::erase_if(watched_, [&wanted](const auto& entry) { return !wanted.contains(entry.first); });
  for (const std::string& path : wanted) {
    if (watched_.contains(path)) continue;
    auto watched = std::make_unique<Watched>();
    watched->owner = this;
    watched->path = path;
    watched->file.reset(g_file_new_for_path(path.c_str()));
    // A file that cannot be watched (its folder is gone, no permission) is
    // left out: the check before each save still guards it.
    GFileMonitor* monitor =
        g_file_monitor_file(watched->file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
    if (!monitor) continue;
    watched->monitor.reset(monitor);
    g_signal_connect(monitor, "changed", G_CALLBACK(on_changed), watched.get());
    watched_.emplace(path, std::move(watched));
  }
}

void GioFileWatcher::on_changed(GFileMonitor*, GFile* file, GFile*, GFileMonitorEvent event, gpointer data) {
  auto* watched = static_cast<Watched*>(data);
  watched->owner->notify_(watched->path, change_of(event, watched->file.get(), file));
}

}  // namespace inkpress::shell::gtk
