#pragma once

#include <cstddef>
#include <string>

namespace officecli {

// The most text a description of a document may hold. A small file can name
// one long text many times over (a shared string of a workbook referenced by
// every cell), so the parts' sizes alone do not bound what a reader makes of
// them: the text it produces is counted as it goes.
inline constexpr std::size_t kMostDescribedText = std::size_t{64} << 20;

class TextBudget {
 public:
  explicit TextBudget(std::string path, std::size_t most = kMostDescribedText) : path_(std::move(path)), left_(most), most_(most) {}

  // Counts `bytes` more text; fails once the description would hold more than the most.
  void spend(std::size_t bytes);

 private:
  std::string path_;
  std::size_t left_;
  std::size_t most_;
};

}  // namespace officecli
