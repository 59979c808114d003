#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace officecli {

// A LaTeX formula as an Office Math element (<m:oMath>, declaring its
// namespace): letters, numbers and operators, Greek letters and common
// symbols, sub- and superscripts, fractions, roots, sums, products,
// integrals and limits with their bounds, accents, \left…\right delimiters,
// matrices and cases, \text and function names. Nothing for a formula that
// uses anything else, which is then shown as its LaTeX.
std::optional<std::string> latex_to_omml(std::string_view latex);

}  // namespace officecli
