/*
 * Builds a block tree from Markdown through md4c's streaming callbacks. parse_markdown_blocks
 * forwards all five callbacks to one TreeBuilder through the userdata pointer. The builder keeps a
 * stack of open blocks, a pointer to the runs or raw text that now receives text, and counters for
 * the open spans. Each new Run copies the span state of its moment through styled. When a
 * paragraph closes, finish_paragraph may turn it into an image or display-math block, and
 * plain_text flattens runs back to reader text.
 */
#include "commands/office/markdown_blocks.hpp"

#include <md4c-html.h>
#include <md4c.h>

#include <optional>

namespace inkpress::office {
namespace {

// MD_FLAG_NOHTML is absent, so raw HTML blocks and inline HTML reach the builder.
constexpr unsigned kFlags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_LATEXMATHSPANS |
                            MD_FLAG_PERMISSIVEURLAUTOLINKS | MD_FLAG_PERMISSIVEWWWAUTOLINKS;

// The character an entity stands for, through md4c's own entity table: the
// HTML renderer writes it out as UTF-8, except the four characters HTML
// escapes again.
std::string decode_entity(std::string_view entity) {
  // The entity is rendered as a whole document with no flags, so "&eacute;" comes back as
  // "<p>é</p>" plus a newline. The wrapper and trailing newlines are stripped below.
  std::string html;
  md_html(entity.data(), static_cast<MD_SIZE>(entity.size()),
          [](const MD_CHAR* text, MD_SIZE size, void* out) { static_cast<std::string*>(out)->append(text, size); },
          &html, 0, 0);
  std::string_view inner = html;
  if (inner.starts_with("<p>")) inner.remove_prefix(3);
  while (inner.ends_with('\n')) inner.remove_suffix(1);
  if (inner.ends_with("</p>")) inner.remove_suffix(4);
  if (inner == "&amp;") return "&";
  if (inner == "&lt;") return "<";
  if (inner == "&gt;") return ">";
  if (inner == "&quot;") return "\"";
  return std::string(inner);
}

std::string attribute_text(const MD_ATTRIBUTE& attribute) {
  std::string text;
  if (attribute.size == 0) return text;  // md4c gives no pieces then (an indented block's language)
  // substr_offsets holds one entry past the last piece, equal to size, which stops the loop.
  // "a&amp;b" comes as "a", "&amp;" and "b", giving "a&b".
  for (unsigned i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
    const auto begin = attribute.substr_offsets[i];
    const std::string_view piece(attribute.text + begin, attribute.substr_offsets[i + 1] - begin);
    switch (attribute.substr_types[i]) {
      case MD_TEXT_ENTITY: text += decode_entity(piece); break;
      // These are the UTF-8 bytes of U+FFFD, the Unicode replacement character.
      case MD_TEXT_NULLCHAR: text += "\xEF\xBF\xBD"; break;
      default: text += piece; break;
    }
  }
  return text;
}

Align align_of(MD_ALIGN align) {
  switch (align) {
    case MD_ALIGN_LEFT: return Align::left;
    case MD_ALIGN_CENTER: return Align::center;
    case MD_ALIGN_RIGHT: return Align::right;
    default: return Align::none;
  }
}

std::string without_escaped_pipes(std::string text) {
  // Only the backslash is erased, and the search resumes after the kept pipe, so "a\|b" becomes
  // "a|b".
  for (auto at = text.find("\\|"); at != std::string::npos; at = text.find("\\|", at + 1)) text.erase(at, 1);
  return text;
}

// Builds the tree from md4c's callbacks. Containers are kept as a stack of
// pointers: a block only ever gains children while it is the innermost open
// one, so the vectors holding its ancestors do not move while it is open.
class TreeBuilder {
 public:
  std::vector<Block> blocks;

  void enter_block(MD_BLOCKTYPE type, void* detail) {
    // A block opening inside a tight item ends that item's loose text, so its implicit paragraph
    // closes before the new block is added.
    close_implicit_paragraph();
    switch (type) {
      case MD_BLOCK_DOC: return;
      case MD_BLOCK_QUOTE: open(BlockKind::quote); return;
      case MD_BLOCK_UL: {
        auto& list = open(BlockKind::bullet_list);
        list.tight = static_cast<MD_BLOCK_UL_DETAIL*>(detail)->is_tight != 0;
        return;
      }
      case MD_BLOCK_OL: {
        const auto* d = static_cast<MD_BLOCK_OL_DETAIL*>(detail);
        auto& list = open(BlockKind::ordered_list);
        list.start = d->start;
        list.tight = d->is_tight != 0;
        return;
      }
      case MD_BLOCK_LI: {
        const auto* d = static_cast<MD_BLOCK_LI_DETAIL*>(detail);
        auto& item = open(BlockKind::list_item);
        // A space marks an open task, and any other mark ('x' or 'X') marks it done.
        if (d->is_task) item.task = d->task_mark == ' ' ? Task::open : Task::done;
        return;
      }
      case MD_BLOCK_HR: open(BlockKind::rule); return;
      case MD_BLOCK_H: {
        auto& heading = open(BlockKind::heading);
        heading.level = static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
        runs_ = &heading.runs;
        return;
      }
      case MD_BLOCK_CODE: {
        const auto* d = static_cast<MD_BLOCK_CODE_DETAIL*>(detail);
        auto& code = open(BlockKind::code);
        code.language = attribute_text(d->lang);
        code.fenced = d->fence_char != 0;
        verbatim_ = &code.text;
        return;
      }
      case MD_BLOCK_HTML: verbatim_ = &open(BlockKind::html).text; return;
      case MD_BLOCK_P: runs_ = &open(BlockKind::paragraph).runs; return;
      case MD_BLOCK_TABLE: {
        auto& table = open(BlockKind::table);
        table.header_rows = static_cast<MD_BLOCK_TABLE_DETAIL*>(detail)->head_row_count;
        // One alignment per column, starting as none. Each cell then writes its own column's
        // entry, and cells past col_count leave it alone.
        table.align.assign(static_cast<MD_BLOCK_TABLE_DETAIL*>(detail)->col_count, Align::none);
        return;
      }
      case MD_BLOCK_THEAD:
      case MD_BLOCK_TBODY: return;
      // Rows and cells live inside the table block, not on the open stack, so a row or cell never
      // enters open_.
      case MD_BLOCK_TR: top().rows.emplace_back(); return;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD: {
        auto& table = top();
        auto& row = table.rows.back();
        if (row.size() < table.align.size())
          table.align[row.size()] = align_of(static_cast<MD_BLOCK_TD_DETAIL*>(detail)->align);
        // Text goes straight into the new cell. Adding a later cell may move earlier cells, but by
        // then runs_ no longer points to them.
        runs_ = &row.emplace_back();
        in_cell_ = true;
        return;
      }
    }
  }

  void leave_block(MD_BLOCKTYPE type) {
    // The implicit paragraph is popped before the block that holds it, so the pop below removes
    // the right entry.
    close_implicit_paragraph();
    switch (type) {
      case MD_BLOCK_DOC:
      case MD_BLOCK_THEAD:
      case MD_BLOCK_TBODY:
      case MD_BLOCK_TR: return;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD:
        // Cells were never pushed onto open_, so nothing is popped here.
        runs_ = nullptr;
        in_cell_ = false;
        return;
      // A paragraph is post-processed while it is still on the stack, then popped like every other
      // block.
      case MD_BLOCK_P: finish_paragraph(top()); break;
      default: break;
    }
    runs_ = nullptr;
    verbatim_ = nullptr;
    open_.pop_back();
  }

  void enter_span(MD_SPANTYPE type, void* detail) {
    switch (type) {
      // Counters rather than flags, so nested spans of the same kind each undo only their own
      // level.
      case MD_SPAN_EM: ++italic_; return;
      case MD_SPAN_STRONG: ++bold_; return;
      case MD_SPAN_DEL: ++strike_; return;
      case MD_SPAN_CODE: code_ = true; return;
      case MD_SPAN_A: {
        const auto* d = static_cast<MD_SPAN_A_DETAIL*>(detail);
        // A stack, so runs inside nested links take the innermost link's target.
        links_.push_back({attribute_text(d->href), attribute_text(d->title)});
        return;
      }
      case MD_SPAN_IMG: {
        const auto* d = static_cast<MD_SPAN_IMG_DETAIL*>(detail);
        // The image run is created empty here, and the alternative text that follows is appended
        // to it while in_image_ is set.
        Run image = styled(RunKind::image);
        image.source = attribute_text(d->src);
        image.title = attribute_text(d->title);
        inline_runs().push_back(std::move(image));
        ++in_image_;
        return;
      }
      case MD_SPAN_LATEXMATH:
      case MD_SPAN_LATEXMATH_DISPLAY:
        inline_runs().push_back(styled(RunKind::math));
        // Only the most recent formula's kind is kept, and finish_paragraph reads it.
        math_display_ = type == MD_SPAN_LATEXMATH_DISPLAY;
        in_math_ = true;
        return;
      default: return;  // wiki links and underline are not turned on
    }
  }

  void leave_span(MD_SPANTYPE type) {
    switch (type) {
      case MD_SPAN_EM: --italic_; return;
      case MD_SPAN_STRONG: --bold_; return;
      case MD_SPAN_DEL: --strike_; return;
      case MD_SPAN_CODE: code_ = false; return;
      case MD_SPAN_A: links_.pop_back(); return;
      case MD_SPAN_IMG: --in_image_; return;
      case MD_SPAN_LATEXMATH:
      case MD_SPAN_LATEXMATH_DISPLAY: in_math_ = false; return;
      default: return;
    }
  }

  void text(MD_TEXTTYPE type, std::string_view piece) {
    // Code and HTML blocks take their raw text, line breaks included, with no entity decoding.
    if (verbatim_) {
      *verbatim_ += piece;
      return;
    }
    std::string decoded;
    switch (type) {
      case MD_TEXT_ENTITY: decoded = decode_entity(piece); break;
      case MD_TEXT_NULLCHAR: decoded = "\xEF\xBF\xBD"; break;
      case MD_TEXT_SOFTBR: decoded = " "; break;
      case MD_TEXT_BR:
        // A hard break inside alternative text or a formula becomes a space, because those runs
        // hold plain text.
        if (in_image_ || in_math_) {
          decoded = " ";
          break;
        }
        inline_runs().push_back(styled(RunKind::line_break));
        return;
      default: decoded = piece; break;
    }
    // A table cell's pipe is escaped even inside code, where md4c keeps the
    // backslash that GFM drops.
    if (in_cell_ && code_) decoded = without_escaped_pipes(decoded);
    auto& runs = inline_runs();
    // Alternative text and formulas gather into the run their span opened.
    if ((in_image_ || in_math_) && !runs.empty()) {
      runs.back().text += decoded;
      return;
    }
    // Code span text reaches the default case above, and code_ marks it.
    Run run = styled(type == MD_TEXT_HTML ? RunKind::html : RunKind::text);
    run.code = code_;
    // Neighbouring pieces with the same format join, so "a &amp; b" arriving as three pieces
    // becomes one run "a & b".
    if (!runs.empty() && same_format(runs.back(), run)) {
      runs.back().text += decoded;
      return;
    }
    run.text = std::move(decoded);
    runs.push_back(std::move(run));
  }

 private:
  struct Link {
    std::string target;
    std::string title;
  };

  // Open blocks, innermost last.
  std::vector<Block*> open_;
  // Where inline text goes next, or null when no paragraph, heading or cell is open.
  Runs* runs_ = nullptr;
  // Set only inside code and HTML blocks, and checked before any span handling.
  std::string* verbatim_ = nullptr;
  bool implicit_ = false;  // runs_ is a paragraph made for a tight item's text
  // Open span depths; a run is bold when bold_ is above zero.
  int bold_ = 0, italic_ = 0, strike_ = 0, in_image_ = 0;
  // math_display_ is the kind of the last formula, which is still set after its span closes.
  bool code_ = false, in_math_ = false, math_display_ = false, in_cell_ = false;
  std::vector<Link> links_;

  Block& top() { return *open_.back(); }

  Block& open(BlockKind kind) {
    // With nothing open, the block is a top-level one.
    auto& siblings = open_.empty() ? blocks : top().children;
    auto& block = siblings.emplace_back();
    block.kind = kind;
    open_.push_back(&block);
    return block;
  }

  // Text straight inside a list item (a tight list has no paragraph blocks)
  // goes into a paragraph of its own.
  Runs& inline_runs() {
    // The paragraph is opened on the first text that needs it, under the current innermost block.
    if (!runs_) {
      runs_ = &open(BlockKind::paragraph).runs;
      implicit_ = true;
    }
    return *runs_;
  }

  void close_implicit_paragraph() {
    // Does nothing unless the paragraph was made by inline_runs.
    if (!implicit_) return;
    finish_paragraph(top());
    open_.pop_back();
    runs_ = nullptr;
    implicit_ = false;
  }

  Run styled(RunKind kind) const {
    Run run;
    run.kind = kind;
    run.bold = bold_ > 0;
    run.italic = italic_ > 0;
    run.strike = strike_ > 0;
    if (!links_.empty()) {
      run.link = links_.back().target;
      // An image keeps its own title and not the link's, but it still takes the link's target.
      if (kind != RunKind::image) run.title = links_.back().title;
    }
    return run;
  }

  static bool same_format(const Run& a, const Run& b) {
    // Line breaks, images and formulas never merge, so each one stays a run of its own.
    return a.kind == b.kind && a.kind != RunKind::line_break && a.kind != RunKind::image && a.kind != RunKind::math &&
           a.bold == b.bold && a.italic == b.italic && a.strike == b.strike && a.code == b.code && a.link == b.link &&
           a.title == b.title;
  }

  static bool blank(const Run& run) {
    // A run that is empty or holds only spaces and tabs, outside code, counts as blank.
    return run.kind == RunKind::text && !run.code && run.text.find_first_not_of(" \t") == std::string::npos;
  }

  // A paragraph of one image, or one display formula, and nothing else but
  // blanks is a block of that kind.
  void finish_paragraph(Block& paragraph) {
    std::optional<std::size_t> only;
    for (std::size_t i = 0; i < paragraph.runs.size(); ++i) {
      if (blank(paragraph.runs[i])) continue;
      // A second non-blank run means the paragraph stays as it is.
      if (only) return;
      only = i;
    }
    if (!only) return;
    Run& run = paragraph.runs[*only];
    if (run.kind == RunKind::image) {
      Run image = std::move(run);
      paragraph.kind = BlockKind::image;
      // Only the image remains, and the blank runs around it are dropped.
      paragraph.runs = {std::move(image)};
    } else if (run.kind == RunKind::math && math_display_) {
      paragraph.kind = BlockKind::math;
      // The line breaks around a formula on lines of its own come as blanks.
      const auto first = run.text.find_first_not_of(' ');
      // " E=mc^2 " becomes "E=mc^2", and a formula of only spaces becomes "".
      paragraph.text = first == std::string::npos ? "" : run.text.substr(first, run.text.find_last_not_of(' ') + 1 - first);
      paragraph.runs.clear();
    }
  }
};

template <typename F>
int guarded(void* userdata, F&& f) {
  // Returning 0 tells md4c to go on, since a non-zero value would stop the parse.
  f(*static_cast<TreeBuilder*>(userdata));
  return 0;
}

}  // namespace

std::vector<Block> parse_markdown_blocks(std::string_view markdown) {
  TreeBuilder builder;
  MD_PARSER parser{};
  parser.flags = kFlags;
  parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* userdata) {
    return guarded(userdata, [&](TreeBuilder& b) { b.enter_block(type, detail); });
  };
  parser.leave_block = [](MD_BLOCKTYPE type, void*, void* userdata) {
    return guarded(userdata, [&](TreeBuilder& b) { b.leave_block(type); });
  };
  parser.enter_span = [](MD_SPANTYPE type, void* detail, void* userdata) {
    return guarded(userdata, [&](TreeBuilder& b) { b.enter_span(type, detail); });
  };
  parser.leave_span = [](MD_SPANTYPE type, void*, void* userdata) {
    return guarded(userdata, [&](TreeBuilder& b) { b.leave_span(type); });
  };
  parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* userdata) {
    return guarded(userdata, [&](TreeBuilder& b) { b.text(type, std::string_view(text, size)); });
  };
  // md_parse's result is not checked. Whatever the builder gathered is returned.
  md_parse(markdown.data(), static_cast<MD_SIZE>(markdown.size()), &parser, &builder);
  return std::move(builder.blocks);
}

std::string plain_text(const Runs& runs) {
  std::string text;
  // Images give their alternative text and HTML runs their markup as written, since both keep it
  // in text.
  for (const auto& run : runs) text += run.kind == RunKind::line_break ? "\n" : run.text;
  return text;
}

}  // namespace inkpress::office
