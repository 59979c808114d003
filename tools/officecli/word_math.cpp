/*
 * Converts a LaTeX formula to Office Math XML with a recursive-descent Converter. The Converter
 * walks the text once, keeps its position in i_, and builds each construct's XML as it returns.
 * sequence collects terms; scripted attaches sub- and superscripts, or turns large operators and
 * limit functions into n-ary and lower-limit elements; atom handles characters, groups and
 * commands, calling back into sequence and argument for nested parts. Unsupported or malformed
 * input throws Failed, which latex_to_omml catches to return nothing. On success, adjacent plain
 * runs are merged and the result is wrapped in an oMath element.
 */
#include "word_math.hpp"

#include <algorithm>
#include <cctype>
#include <map>

namespace officecli {
namespace {

constexpr const char* kMathNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/math";
// Deeper nesting than this is no formula a writer typed.
constexpr int kDeepestGroup = 64;

// Commands that stand for a single character. The text is inserted unescaped, which is why "&"
// maps to its entity already. Escaped punctuation such as \{ or \% maps to itself.
const std::map<std::string_view, std::string_view>& symbols() {
  static const std::map<std::string_view, std::string_view> table{
      {"alpha", "α"}, {"beta", "β"}, {"gamma", "γ"}, {"delta", "δ"}, {"epsilon", "ϵ"}, {"varepsilon", "ε"},
      {"zeta", "ζ"}, {"eta", "η"}, {"theta", "θ"}, {"vartheta", "ϑ"}, {"iota", "ι"}, {"kappa", "κ"},
      {"lambda", "λ"}, {"mu", "μ"}, {"nu", "ν"}, {"xi", "ξ"}, {"pi", "π"}, {"varpi", "ϖ"}, {"rho", "ρ"},
      {"varrho", "ϱ"}, {"sigma", "σ"}, {"varsigma", "ς"}, {"tau", "τ"}, {"upsilon", "υ"}, {"phi", "ϕ"},
      {"varphi", "φ"}, {"chi", "χ"}, {"psi", "ψ"}, {"omega", "ω"}, {"Gamma", "Γ"}, {"Delta", "Δ"},
      {"Theta", "Θ"}, {"Lambda", "Λ"}, {"Xi", "Ξ"}, {"Pi", "Π"}, {"Sigma", "Σ"}, {"Upsilon", "Υ"},
      {"Phi", "Φ"}, {"Psi", "Ψ"}, {"Omega", "Ω"}, {"times", "×"}, {"cdot", "⋅"}, {"pm", "±"}, {"mp", "∓"},
      {"div", "÷"}, {"leq", "≤"}, {"le", "≤"}, {"geq", "≥"}, {"ge", "≥"}, {"neq", "≠"}, {"ne", "≠"},
      {"approx", "≈"}, {"equiv", "≡"}, {"sim", "∼"}, {"simeq", "≃"}, {"cong", "≅"}, {"propto", "∝"},
      {"infty", "∞"}, {"partial", "∂"}, {"nabla", "∇"}, {"to", "→"}, {"rightarrow", "→"}, {"leftarrow", "←"},
      {"Rightarrow", "⇒"}, {"Leftarrow", "⇐"}, {"leftrightarrow", "↔"}, {"Leftrightarrow", "⇔"},
      {"implies", "⇒"}, {"iff", "⇔"}, {"mapsto", "↦"}, {"in", "∈"}, {"notin", "∉"}, {"ni", "∋"},
      {"subset", "⊂"}, {"subseteq", "⊆"}, {"supset", "⊃"}, {"supseteq", "⊇"}, {"cup", "∪"}, {"cap", "∩"},
      {"setminus", "∖"}, {"forall", "∀"}, {"exists", "∃"}, {"emptyset", "∅"}, {"varnothing", "∅"},
      {"ldots", "…"}, {"dots", "…"}, {"cdots", "⋯"}, {"vdots", "⋮"}, {"ddots", "⋱"}, {"circ", "∘"},
      {"ast", "∗"}, {"star", "⋆"}, {"prime", "′"}, {"angle", "∠"}, {"perp", "⊥"}, {"parallel", "∥"},
      {"mid", "∣"}, {"land", "∧"}, {"wedge", "∧"}, {"lor", "∨"}, {"vee", "∨"}, {"neg", "¬"}, {"lnot", "¬"},
      {"oplus", "⊕"}, {"otimes", "⊗"}, {"ll", "≪"}, {"gg", "≫"}, {"langle", "⟨"}, {"rangle", "⟩"},
      {"lfloor", "⌊"}, {"rfloor", "⌋"}, {"lceil", "⌈"}, {"rceil", "⌉"}, {"{", "{"}, {"}", "}"}, {"|", "‖"},
      {"hbar", "ℏ"}, {"ell", "ℓ"}, {"Re", "ℜ"}, {"Im", "ℑ"}, {"aleph", "ℵ"}, {"degree", "°"}, {"%", "%"},
      {"$", "$"}, {"#", "#"}, {"&", "&amp;"}, {"_", "_"}, {"backslash", "\\"}, {"cdotp", "⋅"},
      {"uparrow", "↑"}, {"downarrow", "↓"}, {"triangle", "△"}, {"square", "□"}, {"bullet", "∙"}};
  return table;
}

// Commands that become an n-ary element drawn with this mark.
const std::map<std::string_view, std::string_view>& large_operators() {
  static const std::map<std::string_view, std::string_view> table{
      {"sum", "∑"}, {"prod", "∏"}, {"coprod", "∐"}, {"int", "∫"}, {"iint", "∬"}, {"iiint", "∭"},
      {"oint", "∮"}, {"bigcup", "⋃"}, {"bigcap", "⋂"}, {"bigoplus", "⨁"}, {"bigotimes", "⨂"}};
  return table;
}

// The combining mark that each accent command places over its argument; the wide and plain forms
// share a mark.
const std::map<std::string_view, std::string_view>& accents() {
  static const std::map<std::string_view, std::string_view> table{
      {"hat", "\xCC\x82"}, {"widehat", "\xCC\x82"}, {"bar", "\xCC\x85"}, {"overline", "\xCC\x85"},
      {"vec", "\xE2\x83\x97"}, {"dot", "\xCC\x87"}, {"ddot", "\xCC\x88"}, {"tilde", "\xCC\x83"},
      {"widetilde", "\xCC\x83"}};
  return table;
}

bool is_function(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "sin", "cos", "tan", "cot", "sec", "csc", "arcsin", "arccos", "arctan", "sinh", "cosh", "tanh", "log",
      "ln", "lg", "exp", "lim", "max", "min", "sup", "inf", "det", "gcd", "deg", "dim", "ker", "arg", "Pr", "mod"};
  for (auto n : kNames)
    if (n == name) return true;
  return false;
}

// Of the function names, only these put a subscript under the name, as in \lim_{x\to 0}. The rest
// take scripts the ordinary way.
bool takes_limits_below(std::string_view name) {
  return name == "lim" || name == "max" || name == "min" || name == "sup" || name == "inf";
}

// Escapes the three characters used for single characters, \text contents and delimiter
// attributes.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// style is an m:sty value, here "p", "b" or "i". Leading or trailing spaces are kept through
// xml:space. That opening also differs from the seam joined_runs looks for, so no earlier run is
// merged into a spaced one.
std::string run(std::string_view text, const char* style = nullptr) {
  std::string xml = "<m:r>";
  if (style) xml += std::string("<m:rPr><m:sty m:val=\"") + style + "\"/></m:rPr>";
  const bool spaced = !text.empty() && (text.front() == ' ' || text.back() == ' ');
  return xml + (spaced ? "<m:t xml:space=\"preserve\">" : "<m:t>") + std::string(text) + "</m:t></m:r>";
}

// Thrown from anywhere in the conversion to abandon the whole formula; only latex_to_omml catches
// it.
struct Failed {};

class Converter {
 public:
  explicit Converter(std::string_view latex) : s_(latex) {}

  // Input left over after the top-level sequence fails the formula: a stray '}', '&', "\\", \right
  // or \end that nothing opened.
  std::string whole() {
    std::string xml = sequence();
    if (i_ < s_.size()) throw Failed{};
    return xml;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
  // Nesting depth of sequence calls. Once it passes kDeepestGroup, deep nesting fails instead of
  // recursing further.
  int depth_ = 0;

  void skip_blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
  }

  // Skips blanks as a side effect, so i_ points at the matched text afterwards.
  bool at(std::string_view text) {
    skip_blanks();
    return s_.substr(i_).starts_with(text);
  }

  // A command's name after its backslash: letters, or one other character.
  std::string_view command_name() {
    // Steps over the backslash. A lone trailing backslash yields an empty name, which no table
    // knows, so it fails.
    const std::size_t start = ++i_;
    while (i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_]))) ++i_;
    if (i_ == start && i_ < s_.size()) ++i_;
    return s_.substr(start, i_ - start);
  }

  // Atoms with their scripts up to a closing brace, a cell or row end, \right, \end or the end.
  std::string sequence() {
    if (++depth_ > kDeepestGroup) throw Failed{};
    std::string xml;
    for (;;) {
      skip_blanks();
      // These stop the sequence without consuming anything; whoever opened the group, cell, row,
      // \left or environment checks and consumes its own terminator.
      if (i_ >= s_.size() || s_[i_] == '}' || s_[i_] == '&' || at("\\\\") || at("\\right") || at("\\end")) break;
      xml += scripted();
    }
    --depth_;
    return xml;
  }

  // A required argument: a braced group or a single atom.
  std::string argument() {
    skip_blanks();
    if (i_ >= s_.size()) throw Failed{};
    if (s_[i_] == '{') {
      ++i_;
      std::string xml = sequence();
      // The group must close where sequence stopped, so a stop at '&', "\\", \right or \end inside
      // braces fails.
      if (i_ >= s_.size() || s_[i_] != '}') throw Failed{};
      ++i_;
      return xml;
    }
    return atom();
  }

  // The literal text of a braced group, used for \text-like commands and environment names. Braces
  // inside are not counted: the text ends at the first '}'.
  std::string raw_group() {
    skip_blanks();
    if (i_ >= s_.size() || s_[i_] != '{') throw Failed{};
    const auto close = s_.find('}', i_);
    if (close == std::string_view::npos) throw Failed{};
    std::string_view text = s_.substr(i_ + 1, close - i_ - 1);
    i_ = close + 1;
    return std::string(text);
  }

  struct Scripts {
    std::string sub, sup;
    bool has_sub = false, has_sup = false;
  };

  // Reads at most one subscript and one superscript, in either order; a prime fills the
  // superscript slot. A repeated script ends the loop and is left for the next term, where it gets
  // an empty base. So x^a^b becomes x^a followed by an empty-based ^b.
  Scripts scripts() {
    Scripts found;
    for (;;) {
      skip_blanks();
      if (i_ < s_.size() && s_[i_] == '_' && !found.has_sub) {
        ++i_;
        found.sub = argument();
        found.has_sub = true;
      } else if (i_ < s_.size() && s_[i_] == '^' && !found.has_sup) {
        ++i_;
        found.sup = argument();
        found.has_sup = true;
      } else if (i_ < s_.size() && s_[i_] == '\'' && !found.has_sup) {
        ++i_;
        found.sup = run("′");
        found.has_sup = true;
      } else {
        return found;
      }
    }
  }

  // Large operators and limit functions are caught here because they consume the scripts after
  // them themselves. Any other command is rewound to start and left to atom.
  std::string scripted() {
    skip_blanks();
    if (s_[i_] == '\\') {
      const std::size_t start = i_;
      const std::string_view name = command_name();
      if (auto op = large_operators().find(name); op != large_operators().end()) return nary(op->second, name);
      if (is_function(name) && takes_limits_below(name)) {
        const Scripts limits = scripts();
        if (!limits.has_sub) return run(name, "p");
        return "<m:limLow><m:e>" + run(name, "p") + "</m:e><m:lim>" + limits.sub + "</m:lim></m:limLow>";
      }
      i_ = start;
    }
    const std::string base = atom();
    const Scripts found = scripts();
    if (found.has_sub && found.has_sup)
      return "<m:sSubSup><m:e>" + base + "</m:e><m:sub>" + found.sub + "</m:sub><m:sup>" + found.sup + "</m:sup></m:sSubSup>";
    if (found.has_sub) return "<m:sSub><m:e>" + base + "</m:e><m:sub>" + found.sub + "</m:sub></m:sSub>";
    if (found.has_sup) return "<m:sSup><m:e>" + base + "</m:e><m:sup>" + found.sup + "</m:sup></m:sSup>";
    return base;
  }

  // A sum, product or integral: its bounds, then the term after it as its body.
  std::string nary(std::string_view mark, std::string_view name) {
    const Scripts bounds = scripts();
    // \int, \iint, \iiint and \oint contain "int", so their bounds sit beside the sign (subSup);
    // the other operators put them above and below (undOvr).
    const bool integral = name.find("int") != std::string_view::npos;
    std::string xml = "<m:nary><m:naryPr><m:chr m:val=\"" + std::string(mark) + "\"/><m:limLoc m:val=\"" +
                      (integral ? "subSup" : "undOvr") + "\"/>";
    // A missing bound is still written as an empty element, but flagged hidden.
    if (!bounds.has_sub) xml += "<m:subHide m:val=\"1\"/>";
    if (!bounds.has_sup) xml += "<m:supHide m:val=\"1\"/>";
    xml += "</m:naryPr><m:sub>" + bounds.sub + "</m:sub><m:sup>" + bounds.sup + "</m:sup><m:e>";
    skip_blanks();
    // The body is the single next term with its scripts, taken only when one follows before a
    // terminator. In \sum_i x_i y_i the body is x_i, and y_i follows the n-ary element.
    if (i_ < s_.size() && s_[i_] != '}' && s_[i_] != '&' && !at("\\\\") && !at("\\right") && !at("\\end"))
      xml += scripted();
    return xml + "</m:e></m:nary>";
  }

  // Reads a delimiter for \left or \right: '.' gives none (an empty string), a symbol command
  // gives its character as in \langle or \{, and otherwise one of ( ) [ ] | is taken.
  std::string delimiter() {
    skip_blanks();
    if (i_ >= s_.size()) throw Failed{};
    if (s_[i_] == '.') {
      ++i_;
      return "";
    }
    if (s_[i_] == '\\') {
      const std::string_view name = command_name();
      if (auto symbol = symbols().find(name); symbol != symbols().end()) return std::string(symbol->second);
      throw Failed{};
    }
    const char c = s_[i_++];
    if (c == '(' || c == ')' || c == '[' || c == ']' || c == '|') return std::string(1, c);
    throw Failed{};
  }

  // Delimiter characters go into attributes, hence the escaping. An empty close, as for cases,
  // leaves that side bare.
  std::string delimited(const std::string& open, const std::string& close, const std::string& inner) {
    return "<m:d><m:dPr><m:begChr m:val=\"" + escaped(open) + "\"/><m:endChr m:val=\"" + escaped(close) +
           "\"/></m:dPr><m:e>" + inner + "</m:e></m:d>";
  }

  // Called after \begin is consumed. Cells are sequences split at '&' and rows are split at "\\";
  // a "\\" just before \end adds no empty row. The column count is the most cells in any row, so
  // rows of 2 and 3 cells give 3.
  std::string environment() {
    const std::string name = raw_group();
    if (name == "array") raw_group();  // the column layout
    std::string rows;
    std::size_t columns = 1;
    for (;;) {
      std::string row;
      std::size_t cells = 0;
      for (;;) {
        row += "<m:e>" + sequence() + "</m:e>";
        ++cells;
        skip_blanks();
        if (i_ < s_.size() && s_[i_] == '&') {
          ++i_;
          continue;
        }
        break;
      }
      columns = std::max(columns, cells);
      rows += "<m:mr>" + row + "</m:mr>";
      if (at("\\\\")) {
        i_ += 2;
        if (at("\\end")) break;
        continue;
      }
      break;
    }
    if (!at("\\end")) throw Failed{};
    // at has left i_ on the backslash, so command_name consumes "\end". The braced name must match
    // the one \begin opened.
    command_name();
    if (raw_group() != name) throw Failed{};
    const std::string matrix = "<m:m><m:mPr><m:mcs><m:mc><m:mcPr><m:count m:val=\"" + std::to_string(columns) +
                               "\"/><m:mcJc m:val=\"center\"/></m:mcPr></m:mc></m:mcs></m:mPr>" + rows + "</m:m>";
    if (name == "matrix" || name == "array" || name == "aligned" || name == "align*" || name == "gathered") return matrix;
    if (name == "pmatrix") return delimited("(", ")", matrix);
    if (name == "bmatrix") return delimited("[", "]", matrix);
    if (name == "Bmatrix") return delimited("{", "}", matrix);
    if (name == "vmatrix") return delimited("|", "|", matrix);
    if (name == "Vmatrix") return delimited("‖", "‖", matrix);
    if (name == "cases") return delimited("{", "", matrix);
    throw Failed{};
  }

  std::string atom() {
    skip_blanks();
    if (i_ >= s_.size()) throw Failed{};
    const char c = s_[i_];
    if (c == '{') return argument();
    if (c == '^' || c == '_') return run("");  // a script with no base: scripts() takes it next
    if (c != '\\') {
      // One character (a whole UTF-8 sequence) as a run of its own; runs side by side are joined later.
      std::size_t length = 1;
      while (i_ + length < s_.size() && (static_cast<unsigned char>(s_[i_ + length]) & 0xC0) == 0x80) ++length;
      const std::string_view piece = s_.substr(i_, length);
      i_ += length;
      // A '}' here means an argument was expected but a group closed instead, as in \frac{a}}.
      if (piece == "}") throw Failed{};
      return run(escaped(piece));
    }
    const std::string_view name = command_name();
    if (name == "frac" || name == "dfrac" || name == "tfrac") {
      // The numerator is read into a variable first because the operands of + may be evaluated in
      // either order, and the arguments must be read left to right.
      std::string numerator = argument();
      return "<m:f><m:num>" + numerator + "</m:num><m:den>" + argument() + "</m:den></m:f>";
    }
    if (name == "sqrt") {
      skip_blanks();
      // An optional degree runs up to the first ']'. It is converted by a separate Converter and
      // must convert completely.
      if (i_ < s_.size() && s_[i_] == '[') {
        const auto close = s_.find(']', i_);
        if (close == std::string_view::npos) throw Failed{};
        const std::string degree = Converter(s_.substr(i_ + 1, close - i_ - 1)).whole();
        i_ = close + 1;
        return "<m:rad><m:deg>" + degree + "</m:deg><m:e>" + argument() + "</m:e></m:rad>";
      }
      return "<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/><m:e>" + argument() + "</m:e></m:rad>";
    }
    if (name == "left") {
      // open and inner are read before the closing delimiter, in input order. The inner sequence
      // must stop at \right.
      const std::string open = delimiter();
      const std::string inner = sequence();
      if (!at("\\right")) throw Failed{};
      command_name();
      return delimited(open, delimiter(), inner);
    }
    if (name == "begin") return environment();
    if (name == "text" || name == "textrm" || name == "mathrm" || name == "operatorname" || name == "textit")
      return run(escaped(raw_group()), name == "textit" ? "i" : "p");
    if (name == "mathbf" || name == "boldsymbol" || name == "textbf") return run(escaped(raw_group()), "b");
    if (name == "mathit") return run(escaped(raw_group()), "i");
    // \! gives nothing, \qquad gives two spaces, and the other spacing commands give one.
    if (name == "," || name == ";" || name == ":" || name == " " || name == "quad" || name == "qquad" || name == "!")
      return name == "!" ? std::string() : run(name == "qquad" ? "  " : " ");
    // A function name such as \sin becomes an upright run; scripted then attaches any scripts to
    // it.
    if (is_function(name)) return run(name, "p");
    if (auto accent = accents().find(name); accent != accents().end())
      return "<m:acc><m:accPr><m:chr m:val=\"" + std::string(accent->second) + "\"/></m:accPr><m:e>" + argument() +
             "</m:e></m:acc>";
    if (auto symbol = symbols().find(name); symbol != symbols().end()) return run(symbol->second);
    throw Failed{};
  }
};

// Runs side by side with nothing but plain text are one run.
std::string joined_runs(std::string xml) {
  // Deleting a seam merges the second run into the first:
  // <m:r><m:t>x</m:t></m:r><m:r><m:t>+</m:t></m:r> becomes <m:r><m:t>x+</m:t></m:r>. Styled runs
  // start with m:rPr, so none is merged into the run before it.
  static constexpr std::string_view kSeam = "</m:t></m:r><m:r><m:t>";
  std::string out;
  out.reserve(xml.size());
  for (std::size_t at = 0;;) {
    const auto seam = xml.find(kSeam, at);
    out.append(xml, at, seam == std::string::npos ? std::string::npos : seam - at);
    if (seam == std::string::npos) break;
    at = seam + kSeam.size();
  }
  return out;
}

}  // namespace

std::optional<std::string> latex_to_omml(std::string_view latex) {
  try {
    std::string body = Converter(latex).whole();
    // A formula that yields no XML, such as a blank one or just "\!", gives nothing.
    if (body.empty()) return std::nullopt;
    return std::string("<m:oMath xmlns:m=\"") + kMathNamespace + "\">" + joined_runs(std::move(body)) + "</m:oMath>";
  } catch (const Failed&) {
    return std::nullopt;
  }
}

}  // namespace officecli
