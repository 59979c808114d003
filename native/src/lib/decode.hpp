#pragma once

// Typed reading of JSON values. A value of the wrong shape yields a detail text
// in the reader's usual words ("invalid type: integer `5`, expected a string",
// "missing field `query`"), which the router puts into its argument error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "lib/result.hpp"

namespace inkpress::decode {

// How a value is named in a detail text: "integer `5`", "string \"a\"", "map"...
std::string describe(const Json& value);
Failure invalid_type(const Json& value, std::string_view expected);

template <class T>
struct Decoder;  // static Result<T> read(const Json&)

template <class T>
Result<T> read(const Json& value) {
  return Decoder<T>::read(value);
}

template <>
struct Decoder<std::string> {
  static Result<std::string> read(const Json& value);
};
template <>
struct Decoder<bool> {
  static Result<bool> read(const Json& value);
};
template <>
struct Decoder<std::uint32_t> {
  static Result<std::uint32_t> read(const Json& value);
};
template <>
struct Decoder<double> {
  static Result<double> read(const Json& value);
};
template <>
struct Decoder<Json> {
  static Result<Json> read(const Json& value) { return value; }
};

// null and absence both mean "no value".
template <class T>
struct Decoder<std::optional<T>> {
  static Result<std::optional<T>> read(const Json& value) {
    if (value.is_null()) return std::optional<T>{};
    auto inner = decode::read<T>(value);
    if (!inner) return inner.failure();
    return std::optional<T>{std::move(*inner)};
  }
};

template <class T>
struct Decoder<std::vector<T>> {
  static Result<std::vector<T>> read(const Json& value) {
    if (!value.is_array()) return invalid_type(value, "a sequence");
    std::vector<T> items;
    items.reserve(value.size());
    for (const auto& element : value) {
      auto item = decode::read<T>(element);
      if (!item) return item.failure();
      items.push_back(std::move(*item));
    }
    return items;
  }
};

// Reads the fields of one record; the first problem found is the one reported.
//
//   RecordReader in(value, "SearchOptions");
//   in.field("query", options.query);
//   if (auto done = in.finish(); !done) return done.failure();
class RecordReader {
 public:
  RecordReader(const Json& value, std::string_view record_name);

  template <class T>
  void field(std::string_view key, T& out) {
    if (failure_) return;
    const Json* found = find(key);
    if (!found) {
      failure_ = fail("missing field `" + std::string(key) + "`");
      return;
    }
    take(*found, out);
  }

  // An absent key or null leaves `out` empty.
  template <class T>
  void optional_field(std::string_view key, std::optional<T>& out) {
    if (failure_) return;
    if (const Json* found = find(key)) take(*found, out);
  }

  Status finish() const;

 private:
  const Json* find(std::string_view key) const;

  template <class T>
  void take(const Json& value, T& out) {
    auto read = decode::read<T>(value);
    if (read)
      out = std::move(*read);
    else
      failure_ = read.failure();
  }

  const Json& value_;
  std::optional<Failure> failure_;
};

}  // namespace inkpress::decode
