#include "shell/common/page_outbox.hpp"

namespace inkpress::shell {

PageOutbox::PageOutbox(Schedule schedule, SendBatch send_batch)
    : schedule_(std::move(schedule)), send_batch_(std::move(send_batch)) {}

void PageOutbox::event(std::string detail, std::string state) { add({std::move(detail), std::move(state), {}}); }

void PageOutbox::message(std::function<void()> send) { add({{}, {}, std::move(send)}); }

void PageOutbox::add(Entry entry) {
  std::lock_guard lock(mutex_);
  // Only the last one in line is replaced: whatever came between two reports
  // keeps its place between them.
  if (!entry.state.empty() && !queue_.empty() && !queue_.back().send && queue_.back().state == entry.state) {
    queue_.back().detail = std::move(entry.detail);
    return;
  }
  queue_.push_back(std::move(entry));
  // While a batch is in the page, only messages at the front can go.
  const bool can_go = !in_page_ || queue_.front().send;
  if (!can_go || scheduled_) return;
  scheduled_ = true;
  schedule_([this] { pump(); });
}

void PageOutbox::batch_dispatched() {
  {
    std::lock_guard lock(mutex_);
    in_page_ = false;
    if (queue_.empty() || scheduled_) return;
  }
  pump();
}

void PageOutbox::drop_events() {
  std::lock_guard lock(mutex_);
  std::erase_if(queue_, [](const Entry& entry) { return !entry.send; });
}

void PageOutbox::pump() {
  for (;;) {
    std::vector<std::string> batch;
    std::vector<std::function<void()>> messages;
    {
      std::lock_guard lock(mutex_);
      scheduled_ = false;
      while (!in_page_ && !queue_.empty() && !queue_.front().send) {
        batch.push_back(std::move(queue_.front().detail));
        queue_.pop_front();
      }
      // Messages at the front go at once, also right behind a batch just sent:
      // the page takes what is sent to it in order.
      while (!queue_.empty() && queue_.front().send) {
        messages.push_back(std::move(queue_.front().send));
        queue_.pop_front();
      }
      if (batch.empty() && messages.empty()) return;
      if (!batch.empty()) in_page_ = true;
    }
    if (!batch.empty() && !send_batch_(std::move(batch))) {
      std::lock_guard lock(mutex_);
      in_page_ = false;
    }
    for (auto& send : messages) send();
    std::lock_guard lock(mutex_);
    if (in_page_) return;
  }
}

}  // namespace inkpress::shell
