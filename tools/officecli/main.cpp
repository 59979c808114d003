// officecli: writes and reads Word, Excel and PowerPoint files from the
// command lines the program builds. Exit status 0 on success; otherwise 1 and
// the reason on standard error, with the document left as it was.

#include <malloc.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "blank_documents.hpp"
#include "command_line.hpp"
#include "document_kind.hpp"
#include "flushed_exit.hpp"
#include "package.hpp"
#include "slides_reader.hpp"
#include "slides_writer.hpp"
#include "tool_error.hpp"
#include "word_reader.hpp"
#include "word_writer.hpp"
#include "workbook_reader.hpp"
#include "workbook_writer.hpp"

namespace officecli {
namespace {

// Fails with the usage form when the operand count is not exactly `count`. For example, "create
// a.docx b.docx" has two operands where one is wanted.
void expect_operands(const Request& request, std::size_t count, const char* form) {
  if (request.operands.size() != count) throw ToolError(std::string("usage: officecli ") + form);
}

// Each flag says whether the verb takes that group of options; an option given to a verb that does
// not take it is an error, not ignored. --sheet and --depth are checked by verb name, whatever the
// flags say.
void expect_no_options(const Request& request, bool type_and_props, bool json) {
  if (!type_and_props && (!request.type.empty() || !request.props.empty()))
    throw ToolError("--type and --prop do not apply to '" + request.verb + "'");
  if (!json && request.json) throw ToolError("--json does not apply to '" + request.verb + "'");
  if (request.sheet && request.verb != "view") throw ToolError("--sheet applies to 'view' only");
  if (request.depth && request.verb != "get") throw ToolError("--depth applies to 'get' only");
}

void print_json(const nlohmann::ordered_json& value) {
  // Compact JSON on one line; invalid UTF-8 from a damaged part is replaced rather than thrown on,
  // so the text still prints.
  const std::string text = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  // A short write or a failed flush becomes a ToolError, so the exit status reports it.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    throw ToolError("Cannot write to standard output");
}

// Picks the reader by kind; for slides the depth defaults to 2 when --depth is absent.
nlohmann::ordered_json describe(const Package& package, Kind kind, const Request& request) {
  switch (kind) {
    case Kind::word: return describe_word(package);
    case Kind::workbook: return describe_workbook(package, request.sheet);
    case Kind::slides: return describe_slides(package, request.depth.value_or(2));
  }
  // Reached only for a value outside the three kinds.
  return {};
}

// Each command ends the process itself once it is done (see exit_flushed);
// a failure comes back as an exception.
[[noreturn]] void run(int argc, char** argv) {
  const Request request = parse_command_line(argc, argv);
  const std::string& verb = request.verb;
  // --version and help come before any file handling, so they need no operands but their own.
  if (verb == "--version") {
    expect_operands(request, 0, "--version");
    std::printf("officecli %s\n", OFFICECLI_VERSION);
    // The flush is checked here because exit_flushed keeps the status even when its own flush
    // fails.
    exit_flushed(std::fflush(stdout) == 0 ? 0 : 1);
  }
  if (verb == "--help" || verb == "help") {
    std::printf("%s\n", usage_text().c_str());
    exit_flushed(0);
  }

  if (verb == "create") {
    expect_operands(request, 1, "create FILE");
    expect_no_options(request, false, false);
    const std::string& file = request.operands[0];
    const Kind kind = kind_of(file);
    // The package starts with no archive read from the path; save() writes whatever
    // write_blank_document put into it.
    Package package = Package::empty(file);
    write_blank_document(package, kind);
    package.save();
    exit_flushed(0);
  }
  if (verb == "add" || verb == "set") {
    expect_operands(request, 2, verb == "add" ? "add FILE PARENT --type TYPE [--prop KEY=VALUE]..."
                                              : "set FILE PATH [--prop KEY=VALUE]...");
    expect_no_options(request, true, false);
    const std::string& file = request.operands[0];
    const Kind kind = kind_of(file);
    Package package = Package::open(file);
    // The three tests cover every Kind, so exactly one writer runs.
    if (verb == "add") {
      if (request.type.empty()) throw ToolError("add needs --type");
      if (kind == Kind::word) add_to_word(package, request.operands[1], request);
      if (kind == Kind::workbook) add_to_workbook(package, request.operands[1], request);
      if (kind == Kind::slides) add_to_slides(package, request.operands[1], request);
    } else {
      // Every kind but slides fails here, before any change is made.
      if (kind != Kind::slides) throw ToolError("set applies to presentations (/theme) only");
      if (!request.type.empty()) throw ToolError("--type does not apply to 'set'");
      set_in_slides(package, request.operands[1], request);
    }
    package.save();
    exit_flushed(0);
  }
  if (verb == "import") {
    expect_operands(request, 3, "import FILE /SHEET CSVFILE [--prop table=true] [--prop align=…]");
    expect_no_options(request, true, false);
    // expect_no_options lets --type through together with --prop, so --type is refused here by
    // hand.
    if (!request.type.empty()) throw ToolError("--type does not apply to 'import'");
    const std::string& file = request.operands[0];
    // The extension decides the kind before the file is opened, so a path that is not .xlsx fails
    // without being read.
    if (kind_of(file) != Kind::workbook) throw ToolError("import fills sheets of .xlsx workbooks only");
    Package package = Package::open(file);
    import_csv(package, request.operands[1], request.operands[2], request);
    package.save();
    exit_flushed(0);
  }
  if (verb == "view" || verb == "get") {
    expect_operands(request, 2, verb == "view" ? "view FILE text --json [--sheet NAME]" : "get FILE / [--depth N] --json");
    expect_no_options(request, false, true);
    if (verb == "view" && request.operands[1] != "text")
      throw ToolError("view shows 'text', not '" + request.operands[1] + "'");
    if (verb == "get" && request.operands[1] != "/") throw ToolError("get reads the whole document at /, not '" + request.operands[1] + "'");
    // Both reading verbs print JSON only, so a missing --json is an error rather than a switch to
    // another format.
    if (!request.json) throw ToolError(verb + " prints JSON only: add --json");
    const std::string& file = request.operands[0];
    const Kind kind = kind_of(file);
    // Checked before opening, so a misplaced --sheet fails even for a file that cannot be read.
    if (request.sheet && kind != Kind::workbook) throw ToolError("--sheet applies to .xlsx workbooks only");
    // Opened const: the reading verbs never save the package.
    const Package package = Package::open(file);
    print_json(describe(package, kind, request));
    exit_flushed(0);
  }
  // Reached only when no verb matched, because every branch above ends in exit_flushed or throws.
  throw ToolError("unknown command '" + verb + "'\n" + usage_text());
}

}  // namespace
}  // namespace officecli

namespace {
// 1 GiB: freed memory below this much is kept in the heap rather than trimmed.
constexpr int kKeptHeapBytes = 1 << 30;
// Blocks of up to 32 MiB are served from the heap instead of from mappings of their own.
constexpr int kLargestHeapBlock = 32 << 20;  // the most glibc allows
}  // namespace

int main(int argc, char** argv) {
  // A run lasts a few milliseconds, in which memory handed back to the system
  // would only be faulted in again: the heap keeps what it grew to, and large
  // blocks come from it too rather than from mappings of their own.
  mallopt(M_TRIM_THRESHOLD, kKeptHeapBytes);
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  try {
    officecli::run(argc, argv);
  } catch (const officecli::ToolError& error) {
    std::fprintf(stderr, "%s\n", error.what());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "out of memory\n");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "unexpected failure: %s\n", error.what());
  }
  // Reached only after a caught exception, since run never returns; every failure exits with 1.
  officecli::exit_flushed(1);
}
