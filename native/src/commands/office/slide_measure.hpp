#pragma once

// How much room a text takes on a slide, estimated from its characters: the
// deck is drawn by whatever fonts the reader's machine has, so each measure
// errs on the large side rather than let a block run into the next.

#include <string_view>

namespace inkpress::office {

inline constexpr double kCentimetresPerPoint = 2.54 / 72;

struct TextFace {
  double size_pt = 14;
  bool monospace = false;
  bool bold = false;
};

// The width of one line of the text in centimetres: wide (CJK, full-width)
// characters take a whole em, others about half of one.
double text_width_cm(std::string_view text, const TextFace& face);

// Lines the text takes in a box `width_cm` wide (inner width), each line
// feed starting a line of its own; at least one.
int wrapped_lines(std::string_view text, double width_cm, const TextFace& face);

// The height of `lines` lines, with the line spacing of the fonts that
// stand in for the deck's (CJK fonts have tall lines).
double lines_height_cm(int lines, const TextFace& face);

}  // namespace inkpress::office
