/*
 * Exercises decode::read, which turns a Json value into a typed result or an error text naming
 * what was found and what was expected. A Decoder for the local Sample struct shows how a record
 * is read: a RecordReader takes each field in turn, and finish reports any failure. The tables
 * then pin the exact wording for scalars, sequences, optional values and records.
 */
#include "lib/decode.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace inkpress {
namespace {

struct Sample {
  std::string query;
  bool flag = false;
  std::optional<std::string> note;
};

}  // namespace

namespace decode {
// An explicit specialization must be declared in the template's own namespace, which is why this
// sits in decode, outside the anonymous namespace holding Sample.
template <>
struct Decoder<Sample> {
  static Result<Sample> read(const Json& value) {
    Sample sample;
    RecordReader in(value, "Sample");
    in.field("query", sample.query);
    in.field("flag", sample.flag);
    in.optional_field("note", sample.note);
    // Fields are read before any check, so a problem surfaces from finish rather than from the
    // field calls themselves.
    if (auto done = in.finish(); !done) return done.failure();
    return sample;
  }
};
}  // namespace decode

namespace {

template <class T>
std::string detail_of(const char* json) {
  auto result = decode::read<T>(Json::parse(json));
  return result ? "ok" : result.error();
}

TEST(Decode, DetailTextsNameTheValueAndTheExpectation) {
  struct Case {
    std::string detail;
    std::string expected;
  };
  // u32 takes 0 to 4294967295. One past either end is an invalid value, while 1.5 is an invalid
  // type. Extra record keys are ignored.
  const Case cases[] = {
      {detail_of<std::string>("5"), "invalid type: integer `5`, expected a string"},
      {detail_of<std::string>("null"), "invalid type: null, expected a string"},
      {detail_of<std::string>("true"), "invalid type: boolean `true`, expected a string"},
      {detail_of<std::string>("[1]"), "invalid type: sequence, expected a string"},
      {detail_of<bool>("\"yes\""), "invalid type: string \"yes\", expected a boolean"},
      {detail_of<std::uint32_t>("-1"), "invalid value: integer `-1`, expected u32"},
      {detail_of<std::uint32_t>("4294967296"), "invalid value: integer `4294967296`, expected u32"},
      {detail_of<std::uint32_t>("1.5"), "invalid type: floating point `1.5`, expected u32"},
      {detail_of<std::uint32_t>("4294967295"), "ok"},
      {detail_of<double>("1"), "ok"},
      {detail_of<double>("{}"), "invalid type: map, expected f64"},
      {detail_of<std::vector<std::string>>("\"md\""), "invalid type: string \"md\", expected a sequence"},
      {detail_of<std::vector<std::string>>("[\"md\", 2]"), "invalid type: integer `2`, expected a string"},
      {detail_of<std::optional<std::string>>("null"), "ok"},
      {detail_of<Sample>("[]"), "invalid type: sequence, expected struct Sample"},
      {detail_of<Sample>(R"({"flag": true})"), "missing field `query`"},
      {detail_of<Sample>(R"({"query": "a"})"), "missing field `flag`"},
      {detail_of<Sample>(R"({"query": "a", "flag": 1})"), "invalid type: integer `1`, expected a boolean"},
      {detail_of<Sample>(R"({"query": "a", "flag": true, "note": 3})"), "invalid type: integer `3`, expected a string"},
      {detail_of<Sample>(R"({"query": "a", "flag": true, "extra": 1})"), "ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.detail, c.expected);
}

TEST(Decode, NumbersBuiltInCodeAreReadLikeParsedOnes) {
  // A Json built from a signed 64-bit integer decodes into u32 when in range, like a parsed
  // number; -3 still fails.
  auto signed_value = decode::read<std::uint32_t>(Json(std::int64_t{256}));
  ASSERT_TRUE(signed_value.ok()) << signed_value.error();
  EXPECT_EQ(*signed_value, 256u);
  EXPECT_EQ(decode::read<std::uint32_t>(Json(-3)).error(), "invalid value: integer `-3`, expected u32");
}

TEST(Decode, RecordFieldsAreRead) {
  auto sample = decode::read<Sample>(Json::parse(R"({"query": "a", "flag": true, "note": null})"));
  ASSERT_TRUE(sample.ok()) << sample.error();
  EXPECT_EQ(sample->query, "a");
  EXPECT_TRUE(sample->flag);
  EXPECT_FALSE(sample->note.has_value());
}

}  // namespace
}  // namespace inkpress
