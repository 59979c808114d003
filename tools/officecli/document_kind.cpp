/*
 * Maps a file name's extension to a document kind, then loads that kind's main part and checks
 * that its root element is the one the kind expects, throwing ToolError with a readable message
 * when either step fails.
 */
#include "document_kind.hpp"

#include <algorithm>
#include <cctype>

#include "opc.hpp"
#include "package.hpp"
#include "tool_error.hpp"
#include "xml_part.hpp"

namespace officecli {
namespace {

// The main part name passed to main_part, the expected root's local name, and wording for error
// messages.
struct KindInfo {
  const char* usual_main_part;
  const char* root;
  const char* described;
};

KindInfo info(Kind kind) {
  switch (kind) {
    case Kind::word: return {"word/document.xml", "document", "a Word document"};
    case Kind::workbook: return {"xl/workbook.xml", "workbook", "an Excel workbook"};
    case Kind::slides: return {"ppt/presentation.xml", "presentation", "a PowerPoint presentation"};
  }
  // Reached only for a value outside the three enumerators; every pointer is then null.
  return {};
}

}  // namespace

Kind kind_of(const std::string& path) {
  const auto dot = path.rfind('.');
  // With no dot the extension is empty, matches nothing and throws; "Report.DOCX" is lowered to
  // "docx" and gives Kind::word.
  std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "docx") return Kind::word;
  if (extension == "xlsx") return Kind::workbook;
  if (extension == "pptx") return Kind::slides;
  throw ToolError("Cannot tell the kind of document from the name '" + path +
                  "': it must end in .docx, .xlsx or .pptx");
}

std::string load_main_part(pugi::xml_document& xml, const Package& package, Kind kind) {
  const KindInfo wanted = info(kind);
  const std::string name = main_part(package, wanted.usual_main_part);
  load_part(xml, package, name);
  // A part of the wrong kind, such as a workbook root under a .docx name, throws with the root it
  // found.
  if (local_name(xml.document_element()) != wanted.root)
    throw ToolError("'" + package.path() + "' is not " + wanted.described + ": its main part holds '" +
                    std::string(local_name(xml.document_element())) + "'");
  // The loaded part's name goes back so callers know which part the XML came from.
  return name;
}

}  // namespace officecli
