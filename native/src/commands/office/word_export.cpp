// Word export: an empty document, then one "add" per top-level block of the Markdown.

#include "commands/office/markdown_elements.hpp"
#include "commands/office/office_log.hpp"
#include "commands/office/officecli.hpp"
#include "commands/office/staged_export.hpp"
#include "lib/utf8.hpp"

namespace inkpress::office {
namespace {

// How many elements are logged in full before the rest are summed up as a count; the add loop also
// logs these first ones, then only every 20th.
constexpr std::size_t kDetailedElements = 5;

}  // namespace

Result<OfficeResult> OfficeCLI::export_word(EventSink& events, const std::string& given_content,
                                            const std::string& output_path, const WordOptions& options) const {
  const OfficeLog log("OfficeCLI::export_word");
  log("=== START ===");
  log("output_path = " + output_path);
  log("content.len() = " + std::to_string(given_content.size()));
  log("content preview (first 300 chars): " + std::string(first_characters(given_content, 300)));
  // From here on only the copy without NUL characters is used; given_content served only for the
  // length and preview logged above.
  const std::string content = without_nul_characters(given_content, log);

  const auto located = locate();
  if (!located) return located.failure();
  log("officecli path = " + located->string());

  // Every tool command below names `building`, never output_path, which only finish_export at the
  // end touches.
  auto staged = stage_export(output_path, "Failed to create document: ", log);
  if (!staged) return staged.failure();
  const std::string building = staged->path().string();

  auto create = command();
  if (!create) return create.failure();
  create->arguments = {"create", building};
  log("Running: officecli create \"" + building + "\"");
  const auto created = run_officecli(*create);
  // A run that fails to happen and a tool that exits non-zero are separate failures: the first
  // carries the run error, the second the tool's decoded standard error.
  if (!created) return fail("Failed to create document: " + created.error());
  log("create " + run_report(*created));
  if (created->exit_code != 0) return fail("Failed to create document: " + decode_output(created->standard_error));

  const auto elements = markdown_to_elements(content, options);
  const std::size_t n = elements.size();
  log("markdown_to_elements: " + std::to_string(n) + " elements parsed");
  for (std::size_t i = 0; i < n && i < kDetailedElements; ++i)
    log("  element[" + std::to_string(i) + "]: parent=" + elements[i].parent + ", type=" + elements[i].type +
        ", props=" + quoted_list(elements[i].props));
  if (n > kDetailedElements) log("  ... and " + std::to_string(n - kDetailedElements) + " more elements");

  for (std::size_t i = 0; i < n; ++i) {
    const DocElement& element = elements[i];
    auto add = command();
    if (!add) return add.failure();
    // Each element is its own tool run, "add <doc> <parent> --type <type>", followed by one
    // "--prop" pair per property in the element's order.
    add->arguments = {"add", building, element.parent, "--type", element.type};
    for (const auto& prop : element.props) {
      add->arguments.push_back("--prop");
      add->arguments.push_back(prop);
    }
    // Logging thins out after the first five: with n = 100, elements 0 to 4 are logged, then 20,
    // 40, 60 and 80.
    if (i < kDetailedElements || i % 20 == 0)
      log("add[" + std::to_string(i) + "/" + std::to_string(n) + "]: type=" + element.type +
          ", parent=" + element.parent);
    const auto added = run_officecli(*add);
    if (!added) return fail("Failed to add element: " + added.error());
    if (added->exit_code != 0)
      return fail("Failed to add element[" + std::to_string(i) + "] (type=" + element.type +
                  "): " + decode_output(added->standard_error));
    // Progress goes out for the first element, every tenth after it and the last one: with n = 25
    // the counts sent are 1, 11, 21 and 25.
    if (i % 10 == 0 || i + 1 == n)
      emit_progress(events, progress_of(static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(n), "word"));
  }

  if (n == 0) {
    // Nothing but blanks or raw HTML: the text goes in as it is.
    log("elements is empty, writing raw content as paragraph");
    auto add = command();
    if (!add) return add.failure();
    const std::string text = escape_line_text(content);
    // The logged argument list shows the text only by its length, since the whole content can be
    // long.
    log("add raw: args=[\"add\", \"" + building + "\", \"/body\", \"--type\", \"paragraph\", \"--prop\", \"text=<" +
        std::to_string(text.size()) + " chars>\"]");
    add->arguments = {"add", building, "/body", "--type", "paragraph", "--prop", "text=" + text};
    const auto added = run_officecli(*add);
    if (!added) return fail("Failed to add text: " + added.error());
    log("add raw " + run_report(*added));
    if (added->exit_code != 0) return fail("Failed to add text: " + decode_output(added->standard_error));
  }

  // The staged document takes the output's place only after every add succeeded; if that rename
  // fails, the export fails even though the document was built.
  if (auto placed = finish_export(*staged, output_path, log); !placed) return placed.failure();
  log("=== SUCCESS ===");
  return answered(output_path);
}

}  // namespace inkpress::office
