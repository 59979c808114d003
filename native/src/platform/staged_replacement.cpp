#include "platform/staged_replacement.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/os_error.hpp"

namespace inkpress::platform {

Result<StagedReplacement> StagedReplacement::beside(const std::filesystem::path& target) {
  auto slot = open_replacement_beside(target, target.extension().string());
  if (!slot) return slot.failure();
  // The program writes the file by its name, often by renaming a file of its
  // own over it: the reservation's descriptor would soon name a file gone.
  slot->fd.close();
  return StagedReplacement(std::move(*slot));
}

StagedReplacement::~StagedReplacement() { discard(); }

void StagedReplacement::discard() {
  if (slot_.temporary.empty()) return;
  std::error_code ignored;
  // Whatever the program left under our name goes, even a folder.
  std::filesystem::remove_all(slot_.temporary, ignored);
  // A program that writes through atomic writes of its own and was ended
  // mid-write (a full disk, a file size limit) leaves their temporary file,
  // ".<name>.<random>.tmp" beside ours: it goes too.
  const std::string prefix = "." + slot_.temporary.filename().string() + ".";
  for (const auto& entry : std::filesystem::directory_iterator(slot_.temporary.parent_path(), ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && name.ends_with(".tmp")) ::unlink(entry.path().c_str());
  }
  slot_.temporary.clear();
}

Status StagedReplacement::commit() {
  // O_NOFOLLOW: the program may have left anything there, a link included.
  slot_.fd = FileDescriptor(::open(slot_.temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat built {};
  if (slot_.fd.get() < 0 || ::fstat(slot_.fd.get(), &built) != 0) {
    const int code = errno;
    discard();
    return fail(os_error_text(code));
  }
  if (!S_ISREG(built.st_mode)) {
    discard();
    return fail(os_error_text(EINVAL));
  }
  auto placed = put_replacement_in_place(slot_);
  slot_.temporary.clear();  // renamed, or removed by the failed step
  return placed;
}

}  // namespace inkpress::platform
