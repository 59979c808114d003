#include "word_writer.hpp"

#include <zlib.h>

#include "deflate_append.hpp"
#include "document_kind.hpp"
#include "measures.hpp"
#include "opc.hpp"
#include "package.hpp"
#include "resume_record.hpp"
#include "text_values.hpp"
#include "tool_error.hpp"
#include "word_body_end.hpp"
#include "xml_part.hpp"

namespace officecli {
namespace {

constexpr std::string_view kWordNamespaces[] = {"http://schemas.openxmlformats.org/wordprocessingml/2006/main",
                                                "http://purl.oclc.org/ooxml/wordprocessingml/main"};
// Section properties run to a few hundred bytes; anything much longer after
// the last boundary is not a closing run this tool wrote.
constexpr std::size_t kLongestBodyEnd = 16 * 1024;
// Each quick add costs the packed part a few bytes more than packing it whole
// would (its own small block and a flush marker), and the next adds unpack
// its text again; after this many the part is packed again from its resume
// point, which keeps a document of many short paragraphs close to its packed
// size at a small share of the time.
constexpr std::size_t kQuickAddsBeforeRepacking = 64;

constexpr const char* kUsualMainPart = "word/document.xml";
constexpr const char* kPackageRelationships = "_rels/.rels";

struct NewParagraph {
  std::string text;  // XML-safe, line breaks and tabs as characters
  bool bold = false;
  bool italic = false;
};

std::uint32_t crc_of(std::string_view bytes) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// One run: lines become text pieces with breaks between them, tabs become tab marks.
void append_run_text(pugi::xml_node run, const std::string& w, const std::string& text) {
  std::string piece;
  const auto flush = [&] {
    if (piece.empty()) return;
    auto t = run.append_child((w + "t").c_str());
    if (piece.front() == ' ' || piece.back() == ' ') t.append_attribute("xml:space").set_value("preserve");
    t.text().set(piece.c_str());
    piece.clear();
  };
  for (char c : text) {
    if (c == '\n' || c == '\t') {
      flush();
      run.append_child((w + (c == '\n' ? "br" : "tab")).c_str());
    } else if (c != '\r') {
      piece += c;
    }
  }
  flush();
}

void fill_paragraph(pugi::xml_node paragraph, const std::string& w, const NewParagraph& wanted) {
  if (wanted.text.empty()) return;
  auto run = paragraph.append_child((w + "r").c_str());
  if (wanted.bold || wanted.italic) {
    auto format = run.append_child((w + "rPr").c_str());
    if (wanted.bold) format.append_child((w + "b").c_str());
    if (wanted.italic) format.append_child((w + "i").c_str());
  }
  append_run_text(run, w, wanted.text);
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

// Writes the part as `kept`, the packed bytes of its stream up to a resume
// point `from` (none: from the start), then `text`, the plain text from there
// on, packed with its boundary at text[split] and referring back into
// `dictionary`, the text right before `from`; with a record of where a later
// add may resume unpacking.
void write_packed_with_boundary(Package& package, const std::string& part, std::string_view kept,
                                const StreamPoint& from, std::string_view dictionary, std::string_view text,
                                std::size_t split) {
  PackedText packed = deflate_with_boundary(text, split, dictionary);
  const auto combined = [](uLong before, uLong after, std::size_t after_size) {
    return static_cast<std::uint32_t>(crc32_combine(before, after, static_cast<z_off_t>(after_size)));
  };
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
  record.packed_crc = combined(crc_of(kept), crc_of(std::string_view(packed.bytes).substr(0, packed.boundary.packed_offset)),
                               packed.boundary.packed_offset);
  record.point = after_from(packed.resume);
  record.boundary = after_from(packed.boundary);
  record.empty_blocks = packed.empty_blocks;
  note_relationships(package, record);
  deflated.field = encode_resume_record(record);
  deflated.added = std::move(packed.bytes);
  package.write_deflated(part, std::move(deflated));
}

// The quick way, for a main part this tool wrote last: its packed stream has a
// byte-aligned boundary right before the body's closing run, so the paragraph
// is packed after the bytes kept up to there, followed by the closing run
// again, and nothing else is unpacked into the document or parsed. After
// many quick adds the part is packed whole again, the paragraph put in at
// the boundary: a part in this form needs no parsing for that either. False
// when the part is not in that form (another producer's, or changed since).
bool append_to_packed_body(Package& package, const std::string& part, const NewParagraph& wanted) {
  const auto packed = package.packed(part);
  if (!packed) return false;
  // The record this tool kept with the part, when it still matches the part,
  // tells where to start unpacking and where the boundary is; without one
  // the whole stream is walked.
  const auto record = matching_resume_record(packed->directory_extra, packed->bytes, packed->plain_size, packed->crc);
  std::optional<StreamEnd> end;
  if (record)
    end = resume_stream_end(packed->bytes, packed->plain_size, packed->crc, kLongestBodyEnd, record->point,
                            record->boundary, record->empty_blocks);
  const bool resumed = end.has_value();
  if (!end) end = find_stream_end(packed->bytes, packed->plain_size, packed->crc, kLongestBodyEnd);
  if (!end) return false;
  const auto body_end = find_body_end(end->tail());
  if (!body_end || body_end->at != 0) return false;

  pugi::xml_document scratch;
  auto paragraph = scratch.append_child((body_end->prefix + "p").c_str());
  fill_paragraph(paragraph, body_end->prefix, wanted);
  const std::string paragraph_xml = xml_text(paragraph);
  if (end->empty_blocks > kQuickAddsBeforeRepacking) {
    // Packed again from the resume point on, where the text is at hand: the
    // bytes before it stay as they are, and only their last stretch is
    // unpacked, for the new packing to refer back into as the whole packing
    // did. A part without a resume point past its start is packed whole.
    const std::size_t split = end->plain_offset + paragraph_xml.size() - (resumed ? record->point.plain_offset : 0);
    const auto dictionary = resumed && record->point.packed_offset > 0 && split > kWindowBytes
                                ? unpack_dictionary_before(packed->bytes, record->point)
                                : std::nullopt;
    if (dictionary) {
      std::string text(end->unpacked());
      text.insert(split - paragraph_xml.size(), paragraph_xml);
      write_packed_with_boundary(package, part, packed->bytes.substr(0, record->point.packed_offset), record->point,
                                 *dictionary, text, split);
    } else {
      std::string text = package.read(part);
      text.insert(end->plain_offset, paragraph_xml);
      write_packed_with_boundary(package, part, {}, {}, {}, text, end->plain_offset + paragraph_xml.size());
    }
    return true;
  }

  Package::Deflated deflated;
  deflated.kept = packed->bytes.substr(0, end->packed_offset);
  Continuation added = deflate_continuation(*end, paragraph_xml);
  const uLong paragraph_crc = crc_of(paragraph_xml);
  deflated.crc = static_cast<std::uint32_t>(crc32_combine(
      crc32_combine(end->crc_before, paragraph_crc, static_cast<z_off_t>(paragraph_xml.size())), crc_of(end->tail()),
      static_cast<z_off_t>(end->tail().size())));
  deflated.plain_size = end->plain_offset + paragraph_xml.size() + end->tail().size();

  // The kept bytes run past the resume point, so it still holds.
  ResumeRecord next;
  next.packed_size = deflated.kept.size() + added.bytes.size();
  next.plain_size = deflated.plain_size;
  next.crc = deflated.crc;
  const bool kept_as_recorded = record && record->boundary.packed_offset == end->packed_offset;
  const uLong kept_crc = kept_as_recorded ? record->packed_crc : crc_of(deflated.kept);
  next.packed_crc = static_cast<std::uint32_t>(crc32_combine(
      kept_crc, crc_of(std::string_view(added.bytes).substr(0, added.boundary)), static_cast<z_off_t>(added.boundary)));
  if (record) next.point = record->point;
  next.boundary = {deflated.kept.size() + added.boundary, end->plain_offset + paragraph_xml.size(),
                   static_cast<std::uint32_t>(
                       crc32_combine(end->crc_before, paragraph_crc, static_cast<z_off_t>(paragraph_xml.size())))};
  next.empty_blocks = end->empty_blocks + 1;
  note_relationships(package, next);
  deflated.field_id = kResumeFieldId;
  deflated.field = encode_resume_record(next);
  deflated.added = std::move(added.bytes);
  package.write_deflated(part, std::move(deflated));
  return true;
}

// The whole way: parse the part, insert the paragraph, write it out packed
// with a boundary before the closing run so that the next add can be quick.
void append_to_parsed_body(Package& package, const NewParagraph& wanted) {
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
  auto paragraph = section ? body.insert_child_before((w + "p").c_str(), section) : body.append_child((w + "p").c_str());
  fill_paragraph(paragraph, w, wanted);

  std::string text = xml_text(xml, package.size(part));
  const auto body_end = find_body_end(text);
  if (!body_end) {
    package.write(part, std::move(text));
    return;
  }
  write_packed_with_boundary(package, part, {}, {}, {}, text, body_end->at);
}

}  // namespace

void add_to_word(Package& package, const std::string& parent, const Request& request) {
  if (parent != "/body") throw ToolError("Word documents take new elements under /body, not '" + parent + "'");
  if (request.type != "paragraph") throw ToolError("Word documents take elements of type paragraph, not '" + request.type + "'");
  const Properties props(request.props, {"text", "bold", "italic"}, "a paragraph");
  NewParagraph wanted;
  wanted.text = xml_safe_text(decode_line_text(props.value_or("text", "")));
  wanted.bold = props.find("bold") && boolean_value("bold", *props.find("bold"));
  wanted.italic = props.find("italic") && boolean_value("italic", *props.find("italic"));

  if (append_to_packed_body(package, word_main_part(package), wanted)) return;
  append_to_parsed_body(package, wanted);
}

}  // namespace officecli
