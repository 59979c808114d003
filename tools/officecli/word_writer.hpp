#pragma once

#include <string>

#include "command_line.hpp"

namespace officecli {

class Package;

// "add" on a Word document: a paragraph at the end of /body.
void add_to_word(Package& package, const std::string& parent, const Request& request);

}  // namespace officecli
