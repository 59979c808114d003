/*
 * Turns the process arguments into a Request and checks property keys against what each element
 * accepts. parse_command_line takes the verb from the first argument, then walks the rest once. It
 * consumes option values as it goes and collects every other word as an operand, in order. Every
 * problem is reported by throwing ToolError. Properties wraps the parsed key/value pairs, refuses
 * unknown keys when constructed, and then answers lookups by key.
 */
#include "command_line.hpp"

#include <charconv>

#include "platform/file_io.hpp"
#include "tool_error.hpp"

namespace officecli {
namespace {

std::string option_value(int argc, char** argv, int& index) {
  // Takes the argument after the option as its value and moves index past it, so the caller's loop
  // does not see the value again. An option at the very end of the line is an error.
  if (index + 1 >= argc) throw ToolError(std::string("option ") + argv[index] + " needs a value");
  return argv[++index];
}

std::string file_value(const std::string& path) {
  // The file's whole contents become the value. A read failure is reported with the path and the
  // reason the read gives back.
  auto value = inkpress::platform::read_whole_file(path);
  if (!value) throw ToolError("cannot read the property file '" + path + "': " + value.error());
  return std::move(*value);
}

std::string joined(std::initializer_list<std::string_view> words) {
  std::string text;
  for (auto word : words) text += (text.empty() ? "" : ", ") + std::string(word);
  return text;
}

}  // namespace

Request parse_command_line(int argc, char** argv) {
  Request request;
  // With no verb, the usage text itself is thrown as the error.
  if (argc < 2) throw ToolError(usage_text());
  request.verb = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--type") {
      request.type = option_value(argc, argv, i);
    } else if (arg == "--prop" || arg == "--prop-file") {
      const std::string prop = option_value(argc, argv, i);
      // Only the first '=' splits the text, so values may contain '='. An empty key is refused,
      // while an empty value, as in "title=", is kept.
      const auto equals = prop.find('=');
      if (equals == std::string::npos || equals == 0)
        throw ToolError("property '" + prop + "' is not of the form KEY=" + (arg == "--prop" ? "VALUE" : "FILE"));
      Property parsed{prop.substr(0, equals), prop.substr(equals + 1)};
      // A value too long for a process argument comes in a file instead.
      if (arg == "--prop-file") parsed.value = file_value(parsed.value);
      // Keys must be unique across --prop and --prop-file together. This check runs only after any
      // file has been read.
      for (const auto& earlier : request.props)
        if (earlier.key == parsed.key) throw ToolError("property '" + parsed.key + "' is given twice");
      request.props.push_back(std::move(parsed));
    } else if (arg == "--sheet") {
      request.sheet = option_value(argc, argv, i);
    } else if (arg == "--depth") {
      const std::string value = option_value(argc, argv, i);
      int depth = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), depth);
      // The whole text must be a non-negative integer, so "3x" and "-1" are both refused.
      if (error != std::errc() || end != value.data() + value.size() || depth < 0)
        throw ToolError("--depth needs a whole number of 0 or more, not '" + value + "'");
      request.depth = depth;
    } else if (arg == "--json") {
      request.json = true;
    } else if (arg.size() > 2 && arg.substr(0, 2) == "--") {
      throw ToolError("unknown option '" + std::string(arg) + "'");
    } else {
      request.operands.emplace_back(arg);
    }
  }
  return request;
}

std::string usage_text() {
  return R"(usage: officecli <command> ...
  --version                                   print the version
  create FILE                                 new empty .docx, .xlsx or .pptx
  add FILE PARENT --type TYPE [--prop K=V]... append an element
      (--prop-file K=FILE takes the value from a file, for texts too long
      for an argument):
      Word:       /body paragraph (text, bold, italic)
      Excel:      / sheet (name); /SHEET/ROW row (text: cells separated by tabs)
      PowerPoint: / slide (layout=title|titleOnly, title, background, titleSize)
                  /slide[N] shape (text, x, y, width, height, font, size, color,
                            fill, align, valign, list, lineSpacing, margin,
                            bold, italic, levels, numbers)
                  /slide[N] table (data, x, y, width, height, align, size,
                            rowHeights)
                  /slide[N] picture (path, x, y, width, height, description)
  set FILE /theme [--prop K=V]...             theme colours dk1 dk2 lt1 lt2 accent1-6
  import FILE /SHEET CSVFILE [--prop K=V]...  fill a sheet from a CSV file
      (table=true: bold frozen header, typed percentages and dates, fitted
      column widths; align=left,right,center,... per column)
  view FILE text --json [--sheet NAME]        the document's text as JSON
  get FILE / [--depth N] --json               the document's tree as JSON
Texts: the two characters \n separate lines (paragraphs in shapes), \\ is one
backslash, and outside shapes \" is a quote. Lengths take cm, mm, in or pt;
sizes pt; colours six hexadecimal digits; margin one value or four
(top,right,bottom,left).)";
}

Properties::Properties(const std::vector<Property>& props, std::initializer_list<std::string_view> known,
                       std::string_view what)
    : props_(props) {
  // Every given key must be in the known list. The error names the element and lists the known
  // keys.
  for (const auto& prop : props) {
    bool found = false;
    for (auto key : known) found = found || key == prop.key;
    if (!found)
      throw ToolError("unknown property '" + prop.key + "' for " + std::string(what) + " (known: " + joined(known) +
                      ")");
  }
}

const std::string* Properties::find(std::string_view key) const {
  // Returns the first value stored under the key, or null when the key was not given.
  for (const auto& prop : props_)
    if (prop.key == key) return &prop.value;
  return nullptr;
}

std::string Properties::value_or(std::string_view key, std::string_view fallback) const {
  const std::string* value = find(key);
  // A key given with an empty value returns that empty value, not the fallback.
  return value ? *value : std::string(fallback);
}

}  // namespace officecli
