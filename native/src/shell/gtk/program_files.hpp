#pragma once

#include "shell/common/embedded_files.hpp"

namespace inkpress::shell {

// Generated at build time by inkpress-embed.
extern const EmbeddedFiles kInterfaceFiles;  // the interface's production build (ui/)
extern const EmbeddedFiles kShellResources;  // bridge.js and inkpress.png (resources/)

}  // namespace inkpress::shell
