// The pieces of a quick Word add: where a main part's closing run starts,
// and a packed stream extended at its last boundary, checked by unpacking.

#include <gtest/gtest.h>
#include <zlib.h>

#include "deflate_append.hpp"
#include "word_body_end.hpp"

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
  std::string packed = deflate_with_boundary(text + tail, text.size());
  for (int n = 0; n < 5; ++n) {
    const std::string plain = text + tail;
    const auto end = find_stream_end(packed, plain.size(), crc_of(plain), 1024);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->plain_offset, text.size());
    EXPECT_EQ(end->tail(), tail);
    EXPECT_EQ(end->window(), std::string_view(text).substr(text.size() - kWindowBytes));
    EXPECT_EQ(end->crc_before, crc_of(text));
    const std::string insert = "<w:p><w:t>added " + std::to_string(n) + "</w:t></w:p>";
    packed = packed.substr(0, end->packed_offset) + deflate_continuation(*end, insert);
    text += insert;
    ASSERT_EQ(inflate_whole(packed, text.size() + tail.size()), text + tail);
  }
}

TEST(DeflateAppend, DeclinesStreamsThatAreDamagedOrHaveNoUsableBoundary) {
  const std::string text = std::string(kStart) + "<w:sectPr/></w:body></w:document>";
  const std::size_t split = std::string_view(kStart).size();
  const std::string packed = deflate_with_boundary(text, split);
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
