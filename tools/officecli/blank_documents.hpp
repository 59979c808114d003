#pragma once

#include "document_kind.hpp"

namespace officecli {

class Package;

// Fills an empty package with the parts of a new, empty document of `kind`:
// the smallest set that Word, Excel, PowerPoint and LibreOffice all open.
void write_blank_document(Package& package, Kind kind);

}  // namespace officecli
