#pragma once

#include <filesystem>

#include "lib/result.hpp"
#include "platform/replacement_steps.hpp"

namespace inkpress::platform {

// A file that another program (the Office tool, a browser) builds at a
// temporary name beside its target, put in the target's place only once it
// is whole. Until then, and whenever the build fails, whatever was at the
// target keeps every byte, and the temporary file goes with this object.
class StagedReplacement {
 public:
  // Reserves an empty file beside the target (links followed), named
  // ".<name>.<random>.tmp" and the target's extension, so that a program that
  // tells kinds of document by their extension still does. Refuses what an
  // atomic write refuses (a folder at the target, a file the user may not
  // write, a missing folder), with the system's text.
  static Result<StagedReplacement> beside(const std::filesystem::path& target);

  StagedReplacement(StagedReplacement&& other) noexcept : slot_(std::move(other.slot_)) {
    other.slot_.temporary.clear();
  }
  StagedReplacement& operator=(StagedReplacement&&) = delete;
  StagedReplacement(const StagedReplacement&) = delete;
  StagedReplacement& operator=(const StagedReplacement&) = delete;
  ~StagedReplacement();

  // Where the program is to build the file.
  const std::filesystem::path& path() const { return slot_.temporary; }

  // Flushes what the program left at path() to disk and renames it over the
  // target, with the permissions, owner (where allowed) and extended
  // attributes of the file it replaces. A path() that no longer holds a
  // regular file is refused. Either way nothing is left at path() after it.
  Status commit();

 private:
  explicit StagedReplacement(ReplacementSlot slot) : slot_(std::move(slot)) {}

  void discard();

  ReplacementSlot slot_;
};

}  // namespace inkpress::platform
