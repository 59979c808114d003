#include "word_writer.hpp"

#include <zlib.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "deflate_append.hpp"
#include "document_kind.hpp"
#include "measures.hpp"
#include "opc.hpp"
#include "package.hpp"
#include "resume_record.hpp"
#include "text_values.hpp"
#include "tool_error.hpp"
#include "word_body_end.hpp"
#include "word_content.hpp"
#include "xml_part.hpp"

namespace officecli {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kWordNamespaces[] = {"http://schemas.openxmlformats.org/wordprocessingml/2006/main",
                                                "http://purl.oclc.org/ooxml/wordprocessingml/main"};
// Section properties run to a few hundred bytes; anything much longer after
// the last boundary is not a closing run this tool wrote.
constexpr std::size_t kLongestBodyEnd = 16 * 1024;
// Each quick add costs the packed part some bytes more than packing it whole
// would (its own small block, packed against the last kilobyte only, and a
// flush marker); after this many the part is packed again from its resume
// point, which keeps a document of many short paragraphs close to its packed
// size at a small share of the time.
constexpr std::size_t kQuickAddsBeforeRepacking = 64;

constexpr const char* kUsualMainPart = "word/document.xml";
constexpr const char* kPackageRelationships = "_rels/.rels";

// The XML an add puts before the body's closing run, made once the main
// part's namespace prefix is known ("w:" in documents of this tool).
using MakeXml = std::function<std::string(const std::string& prefix)>;

std::uint32_t crc_of(std::string_view bytes) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Notes in the record the package's relationships as stored, so that a
// later add may take the part for the main part while they stay the same.
void note_relationships(const Package& package, ResumeRecord& record) {
  if (const auto* relationships = package.stored_entry(kPackageRelationships)) {
    record.relationships_crc = relationships->crc;
    record.relationships_size = relationships->uncompressed_size;
  }
}

// The main part, found without unpacking and parsing the package's
// relationships when the usual part keeps a record written while they were
// stored as they are now.
std::string word_main_part(const Package& package) {
  const auto* part = package.stored_entry(kUsualMainPart);
  const auto* relationships = package.stored_entry(kPackageRelationships);
  if (part && relationships) {
    const auto record = stored_resume_record(part->extra);
    if (record && record->relationships_crc == relationships->crc &&
        record->relationships_size == relationships->uncompressed_size)
      return part->name;
  }
  return main_part(package, kUsualMainPart);
}

std::uint32_t combined(std::uint32_t before, std::uint32_t after, std::size_t after_size) {
  return static_cast<std::uint32_t>(crc32_combine(before, after, static_cast<z_off_t>(after_size)));
}

// Writes the part as `kept`, the packed bytes of its stream up to a resume
// point `from` (none: from the start), then `text`, the plain text from there
// on, packed with its boundary at text[split] and referring back into
// `dictionary`, the text right before `from`; with a record of where a later
// add may go on.
void write_packed_with_boundary(Package& package, const std::string& part, std::string_view kept,
                                const StreamPoint& from, std::string_view dictionary, std::string_view text,
                                std::size_t split, const std::string& prefix) {
  PackedText packed = deflate_with_boundary(text, split, dictionary);
  const auto after_from = [&](const StreamPoint& point) {
    return StreamPoint{from.packed_offset + point.packed_offset, from.plain_offset + point.plain_offset,
                       combined(from.crc_before, point.crc_before, point.plain_offset)};
  };
  Package::Deflated deflated;
  deflated.kept = kept;
  deflated.crc = combined(from.crc_before, crc_of(text), text.size());
  deflated.plain_size = from.plain_offset + text.size();
  deflated.field_id = kResumeFieldId;
  ResumeRecord record;
  record.packed_size = kept.size() + packed.bytes.size();
  record.plain_size = deflated.plain_size;
  record.crc = deflated.crc;
  record.packed_hash = packed_hash(kept, packed.bytes);
  record.point = after_from(packed.resume);
  record.boundary = after_from(packed.boundary);
  record.empty_blocks = packed.empty_blocks;
  record.tail_crc = crc_of(text.substr(split));
  record.prefix = prefix;
  record.window = quick_dictionary(dictionary, text.substr(0, split));
  note_relationships(package, record);
  deflated.field = encode_resume_record(record);
  deflated.added = std::move(packed.bytes);
  package.write_deflated(part, std::move(deflated));
}

// A main part cut at the byte-aligned boundary before its closing run, with
// what a quick add needs to go on from there.
struct CutBody {
  std::string_view kept;    // the packed bytes before the boundary
  StreamPoint boundary;
  StreamPoint resume;       // where a packing again may start
  std::size_t empty_blocks = 0;
  std::string_view window;  // the plain text right before the boundary
  std::string_view packed_tail;  // the closing run, packed on its own
  std::uint32_t tail_crc = 0;
  std::size_t tail_size = 0;
  std::string prefix;
};

// The quick way: the paragraph is packed against the window after the
// bytes kept up to the boundary, and the closing run follows as it was
// packed; nothing is unpacked or parsed.
void append_at_boundary(Package& package, const std::string& part, const CutBody& body, const std::string& xml) {
  std::string added = deflate_after(body.window, xml);
  const std::size_t boundary = added.size();
  added += body.packed_tail;

  ResumeRecord next;
  next.boundary = {body.kept.size() + boundary, body.boundary.plain_offset + xml.size(),
                   combined(body.boundary.crc_before, crc_of(xml), xml.size())};
  next.packed_size = body.kept.size() + added.size();
  next.plain_size = next.boundary.plain_offset + body.tail_size;
  next.crc = combined(next.boundary.crc_before, body.tail_crc, body.tail_size);
  next.packed_hash = packed_hash(body.kept, added);
  next.point = body.resume;
  next.empty_blocks = body.empty_blocks + 1;
  next.tail_crc = body.tail_crc;
  next.prefix = body.prefix;
  next.window = quick_dictionary(body.window, xml);
  note_relationships(package, next);

  Package::Deflated deflated;
  deflated.kept = body.kept;
  deflated.crc = next.crc;
  deflated.plain_size = next.plain_size;
  deflated.field_id = kResumeFieldId;
  deflated.field = encode_resume_record(next);
  deflated.added = std::move(added);
  package.write_deflated(part, std::move(deflated));
}

// Adds the paragraph to a main part this tool packed with a byte-aligned
// boundary right before the body's closing run. A part whose record still
// matches takes the quick way; so does one without such a record once its
// stream is walked and found in that form (its closing run packed again on
// its own). After many quick adds the part is packed again from its resume
// point, the paragraph put in at the boundary: a part in this form needs no
// parsing for that either. False when the part is not in that form (another
// producer's, or changed since).
bool append_to_packed_body(Package& package, const std::string& part, const MakeXml& make_xml) {
  const auto packed = package.packed(part);
  if (!packed) return false;
  const auto record = matching_resume_record(packed->directory_extra, packed->bytes, packed->plain_size, packed->crc);
  if (record && record->empty_blocks <= kQuickAddsBeforeRepacking) {
    const std::size_t cut = record->boundary.packed_offset;
    append_at_boundary(package, part,
                       CutBody{packed->bytes.substr(0, cut), record->boundary, record->point, record->empty_blocks,
                               record->window, packed->bytes.substr(cut), record->tail_crc,
                               packed->plain_size - record->boundary.plain_offset, record->prefix},
                       make_xml(record->prefix));
    return true;
  }

  // Without a record that matches, the whole stream is walked; with one, due
  // for packing again, the stretch from its resume point is unpacked.
  std::optional<StreamEnd> end;
  if (record)
    end = resume_stream_end(packed->bytes, packed->plain_size, packed->crc, kLongestBodyEnd, record->point,
                            record->boundary, record->empty_blocks);
  const bool resumed = end.has_value();
  if (!end) end = find_stream_end(packed->bytes, packed->plain_size, packed->crc, kLongestBodyEnd);
  if (!end) return false;
  const auto body_end = find_body_end(end->tail());
  if (!body_end || body_end->at != 0) return false;

  if (end->empty_blocks <= kQuickAddsBeforeRepacking) {
    const std::string packed_tail = deflate_alone(end->tail());
    append_at_boundary(package, part,
                       CutBody{packed->bytes.substr(0, end->packed_offset),
                               {end->packed_offset, end->plain_offset, end->crc_before}, {}, end->empty_blocks,
                               end->window(), packed_tail, crc_of(end->tail()), end->tail().size(), body_end->prefix},
                       make_xml(body_end->prefix));
    return true;
  }

  // Packed again from the resume point on, where the text is at hand: the
  // bytes before it stay as they are, and only their last stretch is
  // unpacked, for the new packing to refer back into as the whole packing
  // did. A part without a resume point past its start is packed whole.
  const std::string xml = make_xml(body_end->prefix);
  const std::size_t split = end->plain_offset + xml.size() - (resumed ? record->point.plain_offset : 0);
  const auto dictionary = resumed && record->point.packed_offset > 0 && split > kWindowBytes
                              ? unpack_dictionary_before(packed->bytes, record->point)
                              : std::nullopt;
  if (dictionary) {
    std::string text(end->unpacked());
    text.insert(split - xml.size(), xml);
    write_packed_with_boundary(package, part, packed->bytes.substr(0, record->point.packed_offset), record->point,
                               *dictionary, text, split, body_end->prefix);
  } else {
    std::string text = package.read(part);
    text.insert(end->plain_offset, xml);
    write_packed_with_boundary(package, part, {}, {}, {}, text, end->plain_offset + xml.size(), body_end->prefix);
  }
  return true;
}

// The whole way: parse the part, insert the new elements, write it out packed
// with a boundary before the closing run so that the next add can be quick.
void append_to_parsed_body(Package& package, const MakeXml& make_xml) {
  pugi::xml_document xml;
  const std::string part = load_main_part(xml, package, Kind::word);
  const auto root = xml.document_element();
  const std::string w = namespace_prefix(root, {kWordNamespaces[0], kWordNamespaces[1]});
  auto body = child(root, "body");
  if (!body) throw ToolError("'" + package.path() + "' is damaged: its document has no body");
  // The section properties close the body; new paragraphs go before them.
  pugi::xml_node section;
  for (auto node = body.last_child(); node; node = node.previous_sibling()) {
    if (node.type() != pugi::node_element) continue;
    if (local_name(node) == "sectPr") section = node;
    break;
  }
  const std::string added = make_xml(w);
  pugi::xml_document fragment;
  if (!fragment.load_buffer(added.data(), added.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8))
    throw ToolError("the new content of '" + package.path() + "' is not well-formed XML");
  for (auto node : fragment.children()) {
    if (section)
      body.insert_copy_before(node, section);
    else
      body.append_copy(node);
  }

  std::string text = xml_text(xml, package.size(part));
  const auto body_end = find_body_end(text);
  if (!body_end) {
    package.write(part, std::move(text));
    return;
  }
  write_packed_with_boundary(package, part, {}, {}, {}, text, body_end->at, body_end->prefix);
}

void append_to_body(Package& package, const MakeXml& make_xml) {
  if (append_to_packed_body(package, word_main_part(package), make_xml)) return;
  append_to_parsed_body(package, make_xml);
}

}  // namespace

void add_to_word(Package& package, const std::string& parent, const Request& request) {
  if (parent != "/body") throw ToolError("Word documents take new elements under /body, not '" + parent + "'");
  if (request.type == "blocks") {
    const Properties props(request.props, {"json"}, "blocks");
    const Json blocks = Json::parse(props.value_or("json", "[]"), nullptr, false);
    if (blocks.is_discarded()) throw ToolError("blocks: the json property is not valid JSON");
    append_to_body(package, [&](const std::string& prefix) {
      return word_blocks_xml(package, word_main_part(package), blocks, prefix != "w:");
    });
    return;
  }
  if (request.type != "paragraph")
    throw ToolError("Word documents take elements of type paragraph or blocks, not '" + request.type + "'");
  const Properties props(request.props, {"text", "bold", "italic"}, "a paragraph");
  const std::string text = xml_safe_text(decode_line_text(props.value_or("text", "")));
  const bool bold = props.find("bold") && boolean_value("bold", *props.find("bold"));
  const bool italic = props.find("italic") && boolean_value("italic", *props.find("italic"));
  append_to_body(package, [&](const std::string& prefix) { return plain_paragraph_xml(text, bold, italic, prefix != "w:"); });
}

}  // namespace officecli
