// The pieces of a quick Word add: where a main part's closing run starts,
// a packed stream extended at its last boundary, checked by unpacking, and
// the resume record that lets an add unpack nothing.

#include <gtest/gtest.h>
#include <tuple>
#include <zlib.h>

#include "deflate_append.hpp"
#include "resume_record.hpp"
#include "word_body_end.hpp"
#include "zip_extra.hpp"

namespace officecli {
namespace {

constexpr const char* kStart = "<w:document><w:body><w:p><w:r><w:t>old</w:t></w:r></w:p>";

TEST(BodyEnd, FindsOnlyAWholeSectionRightBeforeTheEnds) {
  struct Case {
    std::string tail;          // what follows kStart
    std::optional<std::string> prefix;  // nothing when no closing run is found
  };
  const Case cases[] = {
      {R"(<w:sectPr><w:pgSz w:w="11906"/></w:sectPr></w:body></w:document>)", "w:"},
      {R"(<w:sectPr w:rsidR="1"/></w:body></w:document>)", "w:"},
      {R"(<w:sectPr w:x="a>b"><w:cols/></w:sectPr></w:body></w:document>)", "w:"},
      {"<sectPr></sectPr></body></document>", ""},
      {"<w:sectPr/>\n</w:body></w:document>", std::nullopt},
      {"<w:sectPr/></w:body></w:document>\n", std::nullopt},
      {"</w:body></w:document>", std::nullopt},
      {"<w:sectPr/><w:p/></w:body></w:document>", std::nullopt},
      {R"(<w:sectPr><w:sectPrChange><w:sectPr/></w:sectPrChange></w:sectPr></w:body></w:document>)", std::nullopt},
      {"<w:sectPr><!-- note --></w:sectPr></w:body></w:document>", std::nullopt},
      {"<w:sectPr></w:body></w:document>", std::nullopt},
      {"<w:sectPr/></x:body></w:document>", std::nullopt},
      {"<w:sectPrX/></w:body></w:document>", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    const std::string text = std::string(kStart) + c.tail;
    const auto end = find_body_end(text);
    ASSERT_EQ(end.has_value(), c.prefix.has_value());
    if (!end) continue;
    EXPECT_EQ(end->prefix, *c.prefix);
    EXPECT_EQ(text.substr(end->at), c.tail);
  }
}

std::string inflate_whole(const std::string& packed, std::size_t size) {
  std::string plain(size + 1, '\0');
  z_stream stream{};
  inflateInit2(&stream, -MAX_WBITS);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(plain.data());
  stream.avail_out = static_cast<uInt>(plain.size());
  const int status = inflate(&stream, Z_FINISH);
  plain.resize(stream.total_out);
  const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return whole ? plain : "<not a whole stream>";
}

std::uint32_t crc_of(std::string_view text) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

TEST(DeflateAppend, ExtendsAStreamAtItsBoundaryOverAndOverAgain) {
  // Long enough that the rolling buffer moves on more than once.
  std::string text;
  for (int n = 0; text.size() < 200 * 1024; ++n) text += "<w:p><w:t>paragraph " + std::to_string(n * 7919 % 10007) + "</w:t></w:p>";
  const std::string tail = "<w:sectPr/></w:body></w:document>";
  std::string packed = deflate_with_boundary(text + tail, text.size()).bytes;
  for (int n = 0; n < 5; ++n) {
    const std::string plain = text + tail;
    const auto end = find_stream_end(packed, plain.size(), crc_of(plain), 1024);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->plain_offset, text.size());
    EXPECT_EQ(end->tail(), tail);
    EXPECT_EQ(end->window(), std::string_view(text).substr(text.size() - kWindowBytes));
    EXPECT_EQ(end->crc_before, crc_of(text));
    const std::string insert = "<w:p><w:t>added " + std::to_string(n) + "</w:t></w:p>";
    packed = packed.substr(0, end->packed_offset) + deflate_after(end->window(), insert) + deflate_alone(end->tail());
    text += insert;
    ASSERT_EQ(inflate_whole(packed, text.size() + tail.size()), text + tail);
  }
}

TEST(DeflateAppend, GoesOnFromTheWindowAloneKeepingTheClosingRunAsPacked) {
  // What a quick add has at hand: the packed bytes up to the boundary, the
  // last kilobyte or so of text before it, and the closing run as packed.
  std::string text;
  for (int n = 0; text.size() < 30 * 1024; ++n) text += "<w:p><w:t>paragraph " + std::to_string(n * 7919 % 10007) + "</w:t></w:p>";
  const std::string tail = "<w:sectPr><w:pgSz w:w=\"11906\"/></w:sectPr></w:body></w:document>";
  const PackedText whole = deflate_with_boundary(text + tail, text.size());
  // The closing run is packed on its own: it unpacks without what precedes it.
  const std::string packed_tail = whole.bytes.substr(whole.boundary.packed_offset);
  ASSERT_EQ(inflate_whole(packed_tail, tail.size()), tail);

  std::string kept = whole.bytes.substr(0, whole.boundary.packed_offset);
  std::string window = quick_dictionary({}, text);
  for (int n = 0; n < 40; ++n) {
    // Long enough now and then that the window holds the new text only.
    const std::string insert = "<w:p><w:t>added " + std::to_string(n) + std::string(n % 9 == 0 ? 1500 : 0, 'x') + "</w:t></w:p>";
    kept += deflate_after(window, insert);
    window = quick_dictionary(window, insert);
    text += insert;
    ASSERT_EQ(window, text.substr(text.size() - kQuickDictionaryBytes));
    ASSERT_EQ(inflate_whole(kept + packed_tail, text.size() + tail.size()), text + tail);
  }
}

TEST(DeflateAppend, KeepsTheLastKilobyteAsTheQuickDictionary) {
  const std::string before(3000, 'b'), added(100, 'a'), long_added(2000, 'l');
  struct Case {
    std::string_view before, added;
    std::string expected;
  };
  const Case cases[] = {
      {before, added, std::string(kQuickDictionaryBytes - 100, 'b') + added},
      {"short", added, "short" + added},
      {before, long_added, std::string(kQuickDictionaryBytes, 'l')},
      {"", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(quick_dictionary(c.before, c.added), c.expected);
}

TEST(DeflateAppend, ResumesFromAFullFlushAsFromTheStart) {
  std::string text;
  for (int n = 0; text.size() < 100 * 1024; ++n) text += "<w:p><w:t>paragraph " + std::to_string(n * 7919 % 10007) + "</w:t></w:p>";
  const std::string tail = "<w:sectPr/></w:body></w:document>";
  PackedText packed = deflate_with_boundary(text + tail, text.size());
  const StreamPoint point = packed.resume;
  ASSERT_EQ(point.plain_offset, text.size() - kWindowBytes);
  EXPECT_EQ(point.crc_before, crc_of(std::string_view(text).substr(0, point.plain_offset)));
  // Nothing after the point refers back before it: it unpacks on its own.
  EXPECT_EQ(inflate_whole(packed.bytes.substr(point.packed_offset), text.size() + tail.size() - point.plain_offset),
            (text + tail).substr(point.plain_offset));

  StreamPoint boundary = packed.boundary;
  std::size_t empty_blocks = packed.empty_blocks;
  for (int n = 0; n < 5; ++n) {
    const std::string plain = text + tail;
    const auto whole = find_stream_end(packed.bytes, plain.size(), crc_of(plain), 1024);
    const auto resumed =
        resume_stream_end(packed.bytes, plain.size(), crc_of(plain), 1024, point, boundary, empty_blocks);
    ASSERT_TRUE(whole && resumed);
    EXPECT_EQ(resumed->packed_offset, whole->packed_offset);
    EXPECT_EQ(resumed->plain_offset, whole->plain_offset);
    EXPECT_EQ(resumed->crc_before, whole->crc_before);
    EXPECT_EQ(resumed->empty_blocks, whole->empty_blocks);
    EXPECT_EQ(resumed->tail(), tail);
    EXPECT_EQ(resumed->window(), whole->window());
    const std::string insert = "<w:p><w:t>added " + std::to_string(n) + "</w:t></w:p>";
    const std::string added = deflate_after(resumed->window(), insert);
    boundary = {resumed->packed_offset + added.size(), text.size() + insert.size(), crc_of(text + insert)};
    ++empty_blocks;
    packed.bytes = packed.bytes.substr(0, resumed->packed_offset) + added + deflate_alone(resumed->tail());
    text += insert;
  }
  ASSERT_EQ(inflate_whole(packed.bytes, text.size() + tail.size()), text + tail);
}

// A main part of 40 KB of short paragraphs (`text`) and its closing run
// (`plain` holds both), packed with its boundary before the run.
struct PackedBody {
  std::string text;
  std::string plain;
  PackedText packed;
};

PackedBody packed_body() {
  PackedBody body;
  for (int n = 0; body.text.size() < 40 * 1024; ++n)
    body.text += "<w:p><w:t>paragraph " + std::to_string(n) + "</w:t></w:p>";
  body.plain = body.text + "<w:sectPr/></w:body></w:document>";
  body.packed = deflate_with_boundary(body.plain, body.text.size());
  return body;
}

TEST(DeflateAppend, DeclinesAResumePointOrBoundaryThatDoesNotHold) {
  const auto [text, plain, packed] = packed_body();
  const StreamPoint good = packed.resume;
  const StreamPoint at = packed.boundary;
  ASSERT_TRUE(resume_stream_end(packed.bytes, plain.size(), crc_of(plain), 1024, good, at, 2));
  struct Case {
    const char* what;
    StreamPoint point;
    StreamPoint boundary;
    std::size_t longest_tail;
  };
  const Case cases[] = {
      {"text before the point with another checksum", {good.packed_offset, good.plain_offset, good.crc_before ^ 1}, at, 1024},
      {"point a byte later in the text", {good.packed_offset, good.plain_offset + 1, good.crc_before}, at, 1024},
      {"point a byte later in the stream", {good.packed_offset + 1, good.plain_offset, good.crc_before}, at, 1024},
      {"point past the stream", {packed.bytes.size() + 1, good.plain_offset, good.crc_before}, at, 1024},
      {"boundary a byte earlier in the text", good, {at.packed_offset, at.plain_offset - 1, at.crc_before}, 1024},
      {"text before the boundary with another checksum", good, {at.packed_offset, at.plain_offset, at.crc_before ^ 1}, 1024},
      {"boundary past the text", good, {at.packed_offset, plain.size() + 1, at.crc_before}, 1024},
      {"boundary past the stream", good, {packed.bytes.size() + 1, at.plain_offset, at.crc_before}, 1024},
      {"boundary before the point", good, {good.packed_offset - 1, at.plain_offset, at.crc_before}, 1024},
      {"tail longer than allowed", good, at, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(resume_stream_end(packed.bytes, plain.size(), crc_of(plain), c.longest_tail, c.point, c.boundary, 2));
  }
  // A sync flush is byte-aligned, but the paragraph packed after it refers
  // back across it: it is no point to unpack from.
  const std::string insert = "<w:p><w:t>paragraph 12</w:t></w:p>";
  const std::string extended = packed.bytes.substr(0, at.packed_offset) + deflate_after(text, insert) +
                               packed.bytes.substr(at.packed_offset);
  const std::string extended_plain = text + insert + plain.substr(text.size());
  const StreamPoint after_insert{at.packed_offset + deflate_after(text, insert).size(), text.size() + insert.size(),
                                 crc_of(text + insert)};
  ASSERT_TRUE(resume_stream_end(extended, extended_plain.size(), crc_of(extended_plain), 1024, good, after_insert, 3));
  EXPECT_FALSE(resume_stream_end(extended, extended_plain.size(), crc_of(extended_plain), 1024, at, after_insert, 3));
  for (const auto& [what, damaged, size, crc] : {std::tuple{"a byte changed after the point", std::string(packed.bytes), plain.size(), crc_of(plain)},
                                                 std::tuple{"size declared long", packed.bytes, plain.size() + 1, crc_of(plain)},
                                                 std::tuple{"wrong checksum", packed.bytes, plain.size(), crc_of(plain) ^ 1},
                                                 std::tuple{"bytes after the end", packed.bytes + "x", plain.size(), crc_of(plain)}}) {
    SCOPED_TRACE(what);
    std::string bytes = damaged;
    if (std::string_view(what).starts_with("a byte")) bytes[(good.packed_offset + at.packed_offset) / 2] ^= 0x55;
    EXPECT_FALSE(resume_stream_end(bytes, size, crc, 1024, good, at, 2));
  }
}

TEST(DeflateAppend, PacksAgainFromAResumePointReferringBackBeforeIt) {
  std::string text;
  for (int n = 0; text.size() < 100 * 1024; ++n) text += "<w:p><w:t>paragraph " + std::to_string(n * 7919 % 10007) + "</w:t></w:p>";
  const std::string tail = "<w:sectPr/></w:body></w:document>";
  const PackedText packed = deflate_with_boundary(text + tail, text.size());
  const StreamPoint from = packed.resume;
  ASSERT_GT(from.packed_offset, 0u);

  const auto dictionary = unpack_dictionary_before(packed.bytes, from);
  ASSERT_TRUE(dictionary);
  EXPECT_TRUE(*dictionary == std::string_view(text).substr(from.plain_offset - kLargestDictionary, kLargestDictionary));

  // The text from the point on, with a paragraph put in at the boundary.
  const std::string insert = "<w:p><w:t>added</w:t></w:p>";
  const std::string whole_text = text + insert + tail;
  const std::string after = whole_text.substr(from.plain_offset);
  const std::size_t split = text.size() + insert.size() - from.plain_offset;
  const PackedText continued = deflate_with_boundary(after, split, *dictionary);
  const std::string stream = packed.bytes.substr(0, from.packed_offset) + continued.bytes;
  ASSERT_TRUE(inflate_whole(stream, whole_text.size()) == whole_text);
  // It refers back into the dictionary, packing smaller than without it...
  EXPECT_LT(continued.bytes.size(), deflate_with_boundary(after, split).bytes.size());
  // ...and has a resume point of its own, from which it unpacks on its own.
  ASSERT_GT(continued.resume.packed_offset, 0u);
  EXPECT_EQ(continued.resume.plain_offset, split - kWindowBytes);
  EXPECT_TRUE(inflate_whole(stream.substr(from.packed_offset + continued.resume.packed_offset),
                            after.size() - continued.resume.plain_offset) == after.substr(continued.resume.plain_offset));
  EXPECT_EQ(continued.boundary.plain_offset, split);
  EXPECT_EQ(continued.boundary.crc_before, crc_of(std::string_view(after).substr(0, split)));
}

TEST(DeflateAppend, UnpacksADictionaryOnlyUpToABlockBoundaryThatHolds) {
  const auto [text, plain, packed] = packed_body();
  const StreamPoint good = packed.resume;
  const StreamPoint at = packed.boundary;
  // The last kLargestDictionary bytes before a point, or all of them when
  // there are fewer.
  const auto before_point = unpack_dictionary_before(packed.bytes, good);
  const auto before_boundary = unpack_dictionary_before(packed.bytes, at);
  ASSERT_TRUE(before_point && before_boundary);
  EXPECT_TRUE(*before_point == std::string_view(text).substr(good.plain_offset - kLargestDictionary, kLargestDictionary));
  EXPECT_TRUE(*before_boundary == std::string_view(text).substr(text.size() - kLargestDictionary));
  const std::string short_text = text.substr(0, 20 * 1024);
  const PackedText short_packed = deflate_with_boundary(short_text + "<w:sectPr/></w:body></w:document>", short_text.size());
  const auto all_before = unpack_dictionary_before(short_packed.bytes, short_packed.resume);
  ASSERT_TRUE(all_before);
  EXPECT_TRUE(*all_before == std::string_view(short_text).substr(0, short_text.size() - kWindowBytes));

  struct Case {
    const char* what;
    StreamPoint point;
  };
  const Case cases[] = {
      {"text before the point with another checksum", {good.packed_offset, good.plain_offset, good.crc_before ^ 1}},
      {"point a byte later in the text", {good.packed_offset, good.plain_offset + 1, good.crc_before}},
      {"point a byte earlier in the text", {good.packed_offset, good.plain_offset - 1, good.crc_before}},
      {"point inside a block", {good.packed_offset - 1, good.plain_offset, good.crc_before}},
      {"point past the stream", {packed.bytes.size() + 1, good.plain_offset, good.crc_before}},
      {"point after the final block", {packed.bytes.size(), plain.size(), crc_of(plain)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(unpack_dictionary_before(packed.bytes, c.point));
  }
  std::string damaged = packed.bytes;
  damaged[good.packed_offset / 2] ^= 0x55;
  EXPECT_FALSE(unpack_dictionary_before(damaged, good));
}

std::string extra_field(std::uint16_t id, std::string_view data) {
  std::string field{static_cast<char>(id & 0xff), static_cast<char>(id >> 8), static_cast<char>(data.size() & 0xff),
                    static_cast<char>(data.size() >> 8)};
  return field.append(data);
}

TEST(ZipExtra, ReplacesOneFieldAndKeepsTheOthers) {
  const std::string other = extra_field(0x5455, "\x01\x02\x03\x04\x05");
  struct Case {
    const char* what;
    std::string fields;
    std::string data;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"none before", "", "abc", extra_field(7, "abc")},
      {"others kept in order", other + extra_field(9, "zz"), "abc", other + extra_field(9, "zz") + extra_field(7, "abc")},
      {"the old one replaced", extra_field(7, "old") + other, "new", other + extra_field(7, "new")},
      {"the old one dropped", other + extra_field(7, "old"), "", other},
      {"cut header", other + "\x07", "abc", std::nullopt},
      {"length past the end", other + extra_field(7, "old").substr(0, 5), "abc", std::nullopt},
      {"too long in all", "", std::string(0xffff, 'x'), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(replace_extra_field(c.fields, 7, c.data), c.expected);
    if (c.expected) EXPECT_EQ(find_extra_field(*c.expected, 7), c.data.empty() ? std::nullopt : std::optional<std::string_view>(c.data));
  }
}

ResumeRecord record_of(const PackedBody& body) {
  const std::string_view plain = body.plain;
  const StreamPoint& boundary = body.packed.boundary;
  ResumeRecord record;
  record.packed_size = body.packed.bytes.size();
  record.plain_size = plain.size();
  record.crc = crc_of(plain);
  record.packed_hash = packed_hash(body.packed.bytes);
  record.point = body.packed.resume;
  record.boundary = boundary;
  record.empty_blocks = body.packed.empty_blocks;
  record.relationships_crc = 0x89abcdef;
  record.relationships_size = 1234;
  record.tail_crc = crc_of(plain.substr(boundary.plain_offset));
  record.prefix = "w:";
  record.window = quick_dictionary({}, plain.substr(0, boundary.plain_offset));
  return record;
}

TEST(ResumeRecord, IsUsedOnlyWhileItMatchesThePart) {
  const PackedBody body = packed_body();
  const auto& [text, plain, packed] = body;
  const ResumeRecord record = record_of(body);
  const std::string data = encode_resume_record(record);
  const std::string field = extra_field(kResumeFieldId, data);
  ASSERT_GT(record.point.packed_offset, 0u);
  const auto field_of = [&](auto change) {
    ResumeRecord changed = record;
    change(changed);
    return extra_field(kResumeFieldId, encode_resume_record(changed));
  };

  std::string changed_before_boundary = packed.bytes;
  changed_before_boundary[packed.resume.packed_offset / 2] ^= 0x10;
  std::string changed_closing_run = packed.bytes;
  changed_closing_run[packed.bytes.size() - 3] ^= 0x10;
  std::string damaged_record = field;
  damaged_record[10] ^= 0x01;
  std::string damaged_window = field;
  damaged_window[field.size() - 10] ^= 0x01;
  struct Case {
    const char* what;
    std::string fields;
    std::string packed;
    std::uint64_t size;
    std::uint32_t crc;
    bool used;
    bool read;  // the record itself whole, whether or not it matches
  };
  const Case cases[] = {
      {"as written", field, packed.bytes, plain.size(), crc_of(plain), true, true},
      {"among other fields", extra_field(0x5455, "12345") + field + extra_field(1, ""), packed.bytes, plain.size(), crc_of(plain), true, true},
      {"no record", extra_field(0x5455, "12345"), packed.bytes, plain.size(), crc_of(plain), false, false},
      {"fields not well formed", field + "\x01", packed.bytes, plain.size(), crc_of(plain), false, false},
      {"the record damaged", damaged_record, packed.bytes, plain.size(), crc_of(plain), false, false},
      {"its window damaged", damaged_window, packed.bytes, plain.size(), crc_of(plain), false, false},
      {"the record cut short", extra_field(kResumeFieldId, data.substr(0, data.size() - 1)), packed.bytes, plain.size(), crc_of(plain), false, false},
      {"another version", extra_field(kResumeFieldId, "\x03" + data.substr(1)), packed.bytes, plain.size(), crc_of(plain), false, false},
      {"a prefix that is not a name", field_of([](ResumeRecord& r) { r.prefix = "w><x:"; }), packed.bytes, plain.size(), crc_of(plain), false, false},
      {"a prefix without its colon", field_of([](ResumeRecord& r) { r.prefix = "w"; }), packed.bytes, plain.size(), crc_of(plain), false, false},
      {"no prefix", field_of([](ResumeRecord& r) { r.prefix = ""; }), packed.bytes, plain.size(), crc_of(plain), true, true},
      {"another packed size", field, packed.bytes + "x", plain.size(), crc_of(plain), false, true},
      {"another plain size", field, packed.bytes, plain.size() + 1, crc_of(plain), false, true},
      {"another checksum", field, packed.bytes, plain.size(), crc_of(plain) ^ 1, false, true},
      {"packed bytes before the boundary changed", field, changed_before_boundary, plain.size(), crc_of(plain), false, true},
      {"the packed closing run changed", field, changed_closing_run, plain.size(), crc_of(plain), false, true},
      {"a closing run of another checksum", field_of([](ResumeRecord& r) { r.tail_crc ^= 1; }), packed.bytes, plain.size(), crc_of(plain), false, true},
      {"a window longer than the text before the boundary",
       field_of([&](ResumeRecord& r) { r.boundary = {0, r.window.size() - 1, 0}; r.point = {}; }), packed.bytes, plain.size(), crc_of(plain), false, true},
      {"a boundary past the part", field_of([&](ResumeRecord& r) { r.boundary.packed_offset = packed.bytes.size() + 1; }), packed.bytes, plain.size(), crc_of(plain), false, true},
      {"a resume point past the boundary", field_of([&](ResumeRecord& r) { r.point = r.boundary; ++r.point.packed_offset; }), packed.bytes, plain.size(), crc_of(plain), false, true},
      // Rewritten along with the record's own checksum, which anyone can
      // compute: what it says must hold for the packed bytes themselves.
      {"a kept window rewritten", field_of([](ResumeRecord& r) { r.window[r.window.size() / 2] ^= 0x20; }), packed.bytes, plain.size(), crc_of(plain), false, true},
      {"a boundary moved along with its checksums",
       field_of([&](ResumeRecord& r) {
         r.boundary.packed_offset -= 1;
         r.boundary.plain_offset -= 1;
         r.window = r.window.substr(0, r.window.size() - 1);
         r.boundary.crc_before = crc_of(plain.substr(0, r.boundary.plain_offset));
         r.tail_crc = crc_of(plain.substr(r.boundary.plain_offset));
       }),
       packed.bytes, plain.size(), crc_of(plain), false, true},
      {"a boundary at the resume point, the window of the text before it",
       field_of([&](ResumeRecord& r) {
         r.boundary = r.point;
         r.window = quick_dictionary({}, plain.substr(0, r.point.plain_offset));
         r.tail_crc = crc_of(plain.substr(r.point.plain_offset));
       }),
       packed.bytes, plain.size(), crc_of(plain), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = matching_resume_record(c.fields, c.packed, c.size, c.crc);
    ASSERT_EQ(found.has_value(), c.used);
    const auto read = stored_resume_record(c.fields);
    ASSERT_EQ(read.has_value(), c.read);
    if (read) EXPECT_EQ(encode_resume_record(*read), *find_extra_field(c.fields, kResumeFieldId));
    if (found) EXPECT_EQ(encode_resume_record(*found), encode_resume_record(*read));
  }
}

TEST(ResumeRecord, HoldsNoValueTooLargeForItsFields) {
  const ResumeRecord fits = record_of(packed_body());
  ASSERT_NE(encode_resume_record(fits), "");
  const auto changed = [&](auto change) {
    ResumeRecord record = fits;
    change(record);
    return encode_resume_record(record);
  };
  EXPECT_EQ(changed([](ResumeRecord& r) { r.packed_size = std::uint64_t{1} << 32; }), "");
  EXPECT_EQ(changed([](ResumeRecord& r) { r.window += "x"; }), "");
  EXPECT_EQ(changed([](ResumeRecord& r) { r.prefix = std::string(255, 'w') + ":"; }), "");
}

TEST(DeflateAppend, DeclinesStreamsThatAreDamagedOrHaveNoUsableBoundary) {
  const std::string text = std::string(kStart) + "<w:sectPr/></w:body></w:document>";
  const std::size_t split = std::string_view(kStart).size();
  const std::string packed = deflate_with_boundary(text, split).bytes;
  ASSERT_TRUE(find_stream_end(packed, text.size(), crc_of(text), 1024));

  std::string flipped = packed;
  flipped[flipped.size() / 2] ^= 0x55;
  const std::string whole_only = [&] {
    std::string out(compressBound(text.size()), '\0');
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
  }();
  struct Case {
    const char* what;
    std::string packed;
    std::size_t size;
    std::uint32_t crc;
    std::size_t longest_tail;
  };
  const Case cases[] = {
      {"wrong checksum", packed, text.size(), crc_of(text) ^ 1, 1024},
      {"size declared short", packed, text.size() - 1, crc_of(text), 1024},
      {"size declared long", packed, text.size() + 1, crc_of(text), 1024},
      {"cut short", packed.substr(0, packed.size() - 3), text.size(), crc_of(text), 1024},
      {"bytes after the end", packed + "x", text.size(), crc_of(text), 1024},
      {"a byte changed", flipped, text.size(), crc_of(text), 1024},
      {"no boundary", whole_only, text.size(), crc_of(text), 1024},
      {"tail longer than allowed", packed, text.size(), crc_of(text), 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(find_stream_end(c.packed, c.size, c.crc, c.longest_tail));
  }
}

}  // namespace
}  // namespace officecli
