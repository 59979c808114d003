#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace officecli {

struct Property {
  std::string key;
  std::string value;
};

// One invocation: the verb, its positional operands and its options.
struct Request {
  std::string verb;
  std::vector<std::string> operands;
  std::string type;              // --type
  std::vector<Property> props;   // --prop KEY=VALUE or --prop-file KEY=FILE, in the order given
  std::optional<std::string> sheet;  // --sheet
  std::optional<int> depth;          // --depth
  bool json = false;                 // --json
};

Request parse_command_line(int argc, char** argv);

std::string usage_text();

// The properties of one request, checked against the keys a type knows.
class Properties {
 public:
  Properties(const std::vector<Property>& props, std::initializer_list<std::string_view> known,
             std::string_view what);

  const std::string* find(std::string_view key) const;
  std::string value_or(std::string_view key, std::string_view fallback) const;

 private:
  const std::vector<Property>& props_;
};

}  // namespace officecli
