#pragma once

#include <gio/gio.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/common/file_watcher.hpp"

namespace inkpress::shell::gtk {

// Watches files with GIO's file monitors. The monitors belong to the thread
// that runs the default main loop (the window's): watch_only hands its list
// over to that thread, and `notify` is called there. GIO needs no display,
// only a running main loop.
class GioFileWatcher final : public FileWatcher {
 public:
  explicit GioFileWatcher(Notify notify);
  ~GioFileWatcher() override;

  GioFileWatcher(const GioFileWatcher&) = delete;
  GioFileWatcher& operator=(const GioFileWatcher&) = delete;

  void watch_only(const std::vector<std::string>& paths) override;

 private:
  struct Watched;

  // On the main loop's thread.
  void apply(const std::vector<std::string>& paths);
  static void on_changed(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent event, gpointer data);

  Notify notify_;
  std::map<std::string, std::unique_ptr<Watched>> watched_;
};

}  // namespace inkpress::shell::gtk
