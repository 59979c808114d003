#pragma once

#include <webkit2/webkit2.h>

#include "lib/task_pool.hpp"
#include "shell/common/dialogs.hpp"

namespace inkpress::shell::gtk {

// The page's alert() and confirm() are answered by the program's message
// boxes (OK; OK/Cancel). The page waits for the answer; the window does not.
// `dialogs` and `workers` must live as long as the view.
void connect_script_dialogs(WebKitWebView* view, Dialogs& dialogs, TaskPool& workers);

}  // namespace inkpress::shell::gtk
