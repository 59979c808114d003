#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace inkpress::shell {

// Orders what the program sends into the page: events, which go in batches
// with one batch in the page at a time, and other messages (replies to the
// page's calls) that must not overtake the events sent before them.
//
// A burst of events (a search reports every file) is gathered while the
// previous batch is being dispatched in the page and then goes as the next
// batch. Sending each event as it comes instead keeps the page's thread so
// busy that it draws nothing until the burst is over. Events that report the
// whole state of something replace a waiting one that reports the same, so
// a batch never holds more than the page can use.
class PageOutbox {
 public:
  // Runs work on the window's thread later, never at once.
  using Schedule = std::function<void(std::function<void()>)>;
  // Hands a batch of events to the page; false when there is no page to take
  // it (the batch is dropped). After true, `batch_dispatched` must follow.
  using SendBatch = std::function<bool(std::vector<std::string> batch)>;

  PageOutbox(Schedule schedule, SendBatch send_batch);

  // Any thread. `state`, when not empty, names what the event reports the
  // whole state of: an event waiting last in line with the same `state` is
  // replaced by this one instead of being followed by it.
  void event(std::string detail, std::string state = {});
  void message(std::function<void()> send);

  // Window's thread: the batch last sent has been dispatched in the page.
  void batch_dispatched();

  // A new page was loaded: events not yet sent were the previous page's and
  // are dropped. Messages still go (a reply must be answered even when its
  // page has gone; the bridge script drops it there).
  void drop_events();

 private:
  struct Entry {
    std::string detail;            // an event, when `send` is empty
    std::string state;             // of an event: what it reports the whole state of
    std::function<void()> send;    // a message
  };

  void add(Entry entry);
  void pump();

  const Schedule schedule_;
  const SendBatch send_batch_;
  std::mutex mutex_;
  std::deque<Entry> queue_;
  bool in_page_ = false;    // a batch is being dispatched in the page
  bool scheduled_ = false;  // a pump is due on the window's thread
};

}  // namespace inkpress::shell
