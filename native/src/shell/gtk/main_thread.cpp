#include "shell/gtk/main_thread.hpp"

#include <glib.h>

#include "lib/task_pool.hpp"

namespace inkpress::shell::gtk {

void post_to_main(std::function<void()> work) {
  // Idle sources of one priority run in the order they were added, which
  // keeps events and replies in the order they were sent.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        run_task(*static_cast<std::function<void()>*>(data));
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(work)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace inkpress::shell::gtk
