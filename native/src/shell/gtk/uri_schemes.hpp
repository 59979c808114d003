#pragma once

#include <webkit2/webkit2.h>

#include "lib/task_pool.hpp"
#include "shell/common/embedded_files.hpp"

namespace inkpress::shell::gtk {

// "app://localhost/...": the interface files compiled into the program,
// decompressed, with their media types and the page's security policy.
// "asset://localhost/...": local image files, read on worker threads.
void register_uri_schemes(WebKitWebContext* context, EmbeddedFiles interface_files, TaskPool& readers);

}  // namespace inkpress::shell::gtk
