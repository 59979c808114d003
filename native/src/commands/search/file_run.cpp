#include "commands/search/file_run.hpp"

#include "commands/files/path_text.hpp"
#include "commands/search/cancellation.hpp"
#include "commands/search/ordered_work.hpp"
#include "commands/search/read_ahead.hpp"
#include "platform/file_io.hpp"

namespace inkpress::search {
namespace {

std::uint32_t u32(std::size_t count) { return static_cast<std::uint32_t>(count); }

// One payload, updated in place for every event: a fresh JSON object per
// file costs several allocations, a visible share of a search's time over
// thousands of files.
class Progress {
 public:
  Progress(EventSink& events, std::size_t total) : events_(events), payload_(SearchProgress{}) {
    payload_["total_files"] = u32(total);
  }

  void send(std::string_view phase, std::string_view file = {}, std::string_view path = {},
            std::uint32_t scanned = 0) {
    set_text("phase", phase);
    set_text("current_file", file);
    set_text("current_file_path", path);
    payload_["files_scanned"] = scanned;
    payload_["running_matches"] = matches;
    payload_["running_files"] = files;
    events_.emit(kProgressEvent, payload_);
  }

  std::uint32_t matches = 0;  // in the files finished so far
  std::uint32_t files = 0;    // finished files with at least one match

 private:
  void set_text(const char* key, std::string_view text) { payload_[key].get_ref<std::string&>().assign(text); }

  EventSink& events_;
  Json payload_;
};

}  // namespace

Result<std::vector<FileSearchResult>> run_over_files(std::size_t threads, EventSink& events,
                                                     const std::string& directory, const SearchOptions& options,
                                                     const RunWording& wording, const StepMaker& make_step,
                                                     const Commit& commit) {
  const RunCancellation cancellation;
  if (!platform::is_directory(directory)) return fail(files::quoted_path(directory) + " is not a directory");
  Progress(events, 0).send("collecting");
  // The files are worked on as they are collected; their events wait for
  // the collection to end, which gives their number.
  using Outcome = Result<std::optional<FileOutcome>>;
  std::deque<CollectedFile> files;  // outlives the work on them
  // A thread takes files in runs, so that a step can read a run together.
  using Work = OrderedWork<const CollectedFile*, Outcome>;
  Work work(
      threads,
      [&] {
        FileStep step = make_step();
        return Work::Worker([work = std::move(step.work)](const CollectedFile* file) { return work(*file); },
                            std::move(step.ahead));
      },
      ReadAhead::kFiles);
  collect_files(directory, options.extensions, files, [&](const CollectedFile& file) { work.add(&file); });
  work.close();

  Progress progress(events, files.size());
  progress.send("scanning", wording.status_line(files.size()), directory);
  std::vector<FileSearchResult> results;
  std::vector<const CollectedFile*> kept;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (cancellation.requested()) {
      work.stop();
      if (auto committed = commit(kept); !committed) return committed.failure();
      progress.send("cancelled", {}, {}, progress.files);
      return results;
    }
    progress.send(wording.file_phase, files[i].name(), files[i].text(), u32(i + 1));
    Outcome outcome = work.next();
    if (!outcome) return outcome.failure();
    if (!*outcome) continue;
    progress.matches += u32((*outcome)->matches);
    progress.files += 1;
    results.push_back(std::move((*outcome)->listed));
    kept.push_back(&files[i]);
  }
  work.stop();
  if (auto committed = commit(kept); !committed) return committed.failure();
  progress.send("done", {}, {}, u32(files.size()));
  return results;
}

}  // namespace inkpress::search
