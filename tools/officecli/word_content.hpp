#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace officecli {

class Package;

// The Word XML of a list of blocks ("add … --type blocks --prop json=…",
// described in README.md): paragraphs with their style, list numbering and
// formatted runs, hyperlinks, images, formulas, tables and a table of
// contents. Elements are written with the prefix "w:"; when the main part
// binds that namespace to another prefix, `declare_w` puts the declaration
// on each top-level element. Hyperlinks, images and numbered lists write
// what they need into the package's other parts as they come.
std::string word_blocks_xml(Package& package, const std::string& main_part, const nlohmann::json& blocks,
                            bool declare_w);

// The XML of a plain paragraph ("--type paragraph"): one run of text in
// which line feeds are breaks and tabs tab marks.
std::string plain_paragraph_xml(const std::string& text, bool bold, bool italic, bool declare_w);

}  // namespace officecli
