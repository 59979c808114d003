#pragma once

#include <string>

#include "command_line.hpp"

namespace officecli {

class Package;

// "add" on a presentation: a slide under "/", a shape or a table under "/slide[N]".
void add_to_slides(Package& package, const std::string& parent, const Request& request);

// "set" on a presentation: the theme colours under "/theme".
void set_in_slides(Package& package, const std::string& path, const Request& request);

}  // namespace officecli
