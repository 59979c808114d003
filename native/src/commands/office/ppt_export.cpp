// PowerPoint export: an empty deck with a fixed colour theme, then per slide
// the slide and the shapes of its body, laid out one below another.

#include <array>
#include <filesystem>
#include <utility>

#include "commands/office/office_log.hpp"
#include "commands/office/officecli.hpp"
#include "commands/office/slides.hpp"
#include "commands/office/staged_export.hpp"

namespace inkpress::office {
namespace {

// The deck's colour palette, one "key=value" pair per theme slot, sent to "set ... /theme" in this
// order as ten separate "--prop" arguments.
constexpr std::array<std::pair<const char*, const char*>, 10> kThemeColours{{
    {"dk1", "1A1A2E"},
    {"dk2", "2D2D44"},
    {"lt1", "FFFFFF"},
    {"lt2", "F0F0F5"},
    {"accent1", "4472C4"},
    {"accent2", "ED7D31"},
    {"accent3", "A5A5A5"},
    {"accent4", "225A8F"},
    {"accent5", "2E7D32"},
    {"accent6", "E74C3C"},
}};

// How one kind of slide is added: the layout name passed to the tool, the background colour, and a
// label that only appears in the log.
struct SlideKind {
  const char* layout;
  const char* background;
  const char* label;
};
// Used for slides the plan marks as title slides; every other slide is added as kContentSlide.
constexpr SlideKind kTitleSlide{"title", "1A1A2E", "TITLE"};
constexpr SlideKind kContentSlide{"titleOnly", "FFFFFF", "CONTENT"};

// Each property becomes two arguments, "--prop" and then the value, so the tool receives the
// properties in the order of the vector.
void add_props(platform::ChildCommand& command, const std::vector<std::string>& props) {
  for (const auto& prop : props) {
    command.arguments.push_back("--prop");
    command.arguments.push_back(prop);
  }
}

// The paragraphs, lines and rows a slide holds besides its title.
std::size_t body_lines(const SlideSpec& slide) {
  // Sums each shape's line count. The result is used only in the log of the first five slides.
  std::size_t lines = 0;
  for (const auto& shape : slide.shapes) lines += shape.lines;
  return lines;
}

}  // namespace

Result<OfficeResult> OfficeCLI::export_ppt(EventSink& events, const std::string& given_content,
                                           const std::string& output_path) const {
  const OfficeLog log("OfficeCLI::export_ppt");
  log("=== START ===");
  log("output_path = " + output_path);
  log("content.len() = " + std::to_string(given_content.size()));
  const std::string content = without_nul_characters(given_content, log);

  // The deck is built at the staged path and moved to output_path only by finish_export at the
  // end, so any early return leaves output_path untouched by this run.
  auto staged = stage_export(output_path, "Failed to create presentation: ", log);
  if (!staged) return staged.failure();
  const std::string building = staged->path().string();

  // Each run of the tool takes a fresh command(), so the tool is located again before every step,
  // and failing to find it ends the export wherever it happens.
  auto create = command();
  if (!create) return create.failure();
  create->arguments = {"create", building};
  log("Running: officecli create \"" + building + "\"");
  const auto created = run_officecli(*create);
  if (!created) return fail("Failed to create presentation: " + created.error());
  log("create " + run_report(*created));
  if (created->exit_code != 0)
    return fail("Failed to create presentation: " + decode_output(created->standard_error));

  // The theme only colours the deck: a failure is noted and the export goes on.
  auto theme = command();
  if (!theme) return theme.failure();
  theme->arguments = {"set", building, "/theme"};
  // Each palette entry is added separately, giving one "--prop" argument per colour rather than
  // one combined value.
  for (const auto& [key, value] : kThemeColours) add_props(*theme, {std::string(key) + "=" + value});
  if (const auto themed = run_officecli(*theme); !themed)
    log("theme set spawn failed: " + themed.error());
  else if (themed->exit_code != 0)
    log("theme set warning: " + trimmed_output(themed->standard_error));
  else
    log("theme colors set");

  // Pictures with relative paths are looked up beside the output file, in output_path's parent
  // folder.
  const auto slides = plan_slides(content, std::filesystem::path(output_path).parent_path());
  const std::size_t n = slides.size();
  log("parsed " + std::to_string(n) + " slides");
  for (std::size_t i = 0; i < n && i < 5; ++i)
    log("  slide[" + std::to_string(i) + "]: title=" + log_quoted(slides[i].title) +
        ", body_lines=" + std::to_string(body_lines(slides[i])));

  for (std::size_t i = 0; i < n; ++i) {
    const SlideSpec& slide = slides[i];
    const std::string index = std::to_string(i);
    // The tool numbers slides from 1. Slides are appended in plan order, so plan slide i is at
    // "/slide[i+1]" when its shapes are added.
    const std::string slide_path = "/slide[" + std::to_string(i + 1) + "]";
    const SlideKind& kind = slide.is_title_slide ? kTitleSlide : kContentSlide;
    log("add slide[" + index + "/" + std::to_string(n) + "] [" + kind.label + "] '" + slide.title + "' → " +
        slide_path + " (layout=" + kind.layout + ")");

    auto add_slide = command();
    if (!add_slide) return add_slide.failure();
    add_slide->arguments = {"add", building, "/", "--type", "slide"};
    // The title is passed through escape_line_text so its backslashes and quotes reach the tool as
    // written.
    add_props(*add_slide, {std::string("layout=") + kind.layout, "title=" + escape_line_text(slide.title),
                           std::string("background=") + kind.background});
    // An empty title_size means the first, largest size fits, and the layout's own title size is
    // kept.
    if (!slide.title_size.empty()) add_props(*add_slide, {"titleSize=" + slide.title_size});
    const auto added = run_officecli(*add_slide);
    if (!added) return fail("Failed to add slide '" + slide.title + "': " + added.error());
    log("  slide[" + index + "] created (exit=" + exit_code_text(*added) + ", layout=" + kind.layout + ")");
    if (added->exit_code != 0)
      return fail("Failed to add slide '" + slide.title + "': " + decode_output(added->standard_error));

    // A shape that cannot be drawn ends the export: a deck missing part of
    // the document is not answered as done.
    for (const ShapeSpec& shape : slide.shapes) {
      if (!shape.announcement.empty()) log("  slide[" + index + "] → " + shape.announcement);
      auto add = command();
      if (!add) return add.failure();
      // Shapes go into the slide just added, in the order the plan laid them out top to bottom.
      add->arguments = {"add", building, slide_path, "--type", shape.type};
      add_props(*add, shape.props);
      const std::string left_out = "Failed to add " + shape.what + " to slide '" + slide.title + "': ";
      const auto drawn = run_officecli(*add);
      if (!drawn) {
        log("  slide[" + index + "] " + shape.what + " spawn failed: " + drawn.error());
        return fail(left_out + drawn.error());
      }
      if (drawn->exit_code != 0) {
        log("  slide[" + index + "] " + shape.what + " failed: " + trimmed_output(drawn->standard_error));
        return fail(left_out + decode_output(drawn->standard_error));
      }
      if (shape.what == "subtitle")
        log("  slide[" + index + "] subtitle shape added (" + std::to_string(shape.lines) + " lines)");
    }
    if (!slide.is_title_slide)
      log("  slide[" + index + "] rendered " + std::to_string(slide.shapes.size()) + " block(s) → " +
          std::to_string(slide.shapes.size()) + " shape(s)");

    // Progress is sent every fifth slide, counting from the first, and always for the last. With
    // 12 slides, events go out at 1, 6, 11 and 12.
    if (i % 5 == 0 || i + 1 == n)
      emit_progress(events, progress_of(static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(n), "ppt"));
  }

  // The staged deck is placed at output_path only after every slide and shape succeeded. A failure
  // there is returned rather than reported as success.
  if (auto placed = finish_export(*staged, output_path, log); !placed) return placed.failure();
  log("=== SUCCESS ===");
  return answered(output_path);
}

}  // namespace inkpress::office
