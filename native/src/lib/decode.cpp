/*
 * Decodes JSON strings, booleans, u32 and f64 values, and holds RecordReader's non-template part.
 * Every failure text names the offending value through describe, which gives a value's kind and,
 * for scalars, its dumped text.
 */
#include "lib/decode.hpp"

#include <limits>

namespace inkpress::decode {

std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean `" + value.dump() + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
      // dump adds the quotes and escapes, so this gives string "a".
      return "string " + value.dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

Failure invalid_type(const Json& value, std::string_view expected) {
  return fail("invalid type: " + describe(value) + ", expected " + std::string(expected));
}

Result<std::string> Decoder<std::string>::read(const Json& value) {
  if (!value.is_string()) return invalid_type(value, "a string");
  return value.get<std::string>();
}

Result<bool> Decoder<bool>::read(const Json& value) {
  if (!value.is_boolean()) return invalid_type(value, "a boolean");
  return value.get<bool>();
}

Result<std::uint32_t> Decoder<std::uint32_t>::read(const Json& value) {
  if (!value.is_number_integer()) return invalid_type(value, "u32");  // floats too
  // Values built in C++ may hold a non-negative number as signed.
  if (value.is_number_unsigned() || value.get<std::int64_t>() >= 0) {
    auto number = value.get<std::uint64_t>();
    if (number <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(number);
  }
  // This is reached for -1, which fails the sign test, and for 4294967296, which passes that test
  // but exceeds the u32 limit.
  return fail("invalid value: " + describe(value) + ", expected u32");
}

Result<double> Decoder<double>::read(const Json& value) {
  // is_number also accepts integers, so 3 reads as 3.0.
  if (!value.is_number()) return invalid_type(value, "f64");
  return value.get<double>();
}

RecordReader::RecordReader(const Json& value, std::string_view record_name) : value_(value) {
  // The failure is set from the start, so every later field call returns at once and finish
  // reports this type error.
  if (!value.is_object()) failure_ = invalid_type(value, "struct " + std::string(record_name));
}

const Json* RecordReader::find(std::string_view key) const {
  auto it = value_.find(key);
  return it == value_.end() ? nullptr : &*it;
}

Status RecordReader::finish() const {
  if (failure_) return *failure_;
  return success();
}

}  // namespace inkpress::decode
