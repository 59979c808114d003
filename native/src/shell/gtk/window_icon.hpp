#pragma once

#include <gtk/gtk.h>

#include "lib/result.hpp"
#include "shell/common/embedded_files.hpp"

namespace inkpress::shell::gtk {

// Decodes the program's icon ("inkpress.png" of `resources`, 128 × 128 RGBA)
// and sets it on the window. Fails with "Failed to load window icon" or
// "Failed to set window icon".
Status set_window_icon(GtkWindow* window, EmbeddedFiles resources);

}  // namespace inkpress::shell::gtk
