#pragma once

// Works through items on several threads and hands the outcomes back one by
// one in the order the items were added, as if one thread had done them
// all. Items can be added while the work goes on, so it starts before the
// last item is known. The thread that adds the items takes the outcomes,
// and while the next one is not ready it works on items itself rather than
// wait: `threads` threads in all do the work. A thread takes up to `run`
// waiting items at a time, and its worker is told of them all before the
// first is worked on (to read their files together).

#include <algorithm>
#include <atomic>
#include <concepts>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace inkpress::search {

// The threads worth using for work that each item does on its own: one per core.
inline std::size_t worker_threads() { return std::max(1u, std::thread::hardware_concurrency()); }

template <class Item, class T>
class OrderedWork {
 public:
  // Works on one item (`work`), and may be told first of the items it is
  // about to work on, in order (`ahead`). Each thread gets its own from
  // `make_worker`, so that what it keeps between items (a buffer) is its alone.
  struct Worker {
    template <class Work>
      requires(!std::same_as<std::decay_t<Work>, Worker>)
    Worker(Work work_on_item, std::function<void(std::span<const Item>)> told_ahead = {})  // NOLINT: any callable
        : work(std::move(work_on_item)), ahead(std::move(told_ahead)) {}
    std::function<T(const Item& item)> work;
    std::function<void(std::span<const Item> items)> ahead;
  };

  OrderedWork(std::size_t threads, std::function<Worker()> make_worker, std::size_t run = 1)
      : make_worker_(std::move(make_worker)), run_(std::max<std::size_t>(run, 1)) {
    for (std::size_t i = 1; i < threads; ++i) helpers_.emplace_back([this] { help(); });
  }

  // Starts no more items and waits for those under way.
  ~OrderedWork() {
    stop();
    for (std::thread& helper : helpers_) helper.join();
  }

  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  void add(Item item) {
    std::lock_guard lock(mutex_);
    Slot& slot = slots_.emplace_back(std::move(item));
    pending_.push_back(&slot);
    if (idle_helpers_ > 0) work_added_.notify_one();
  }

  // No more items will be added: helpers leave once the last is taken.
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    work_added_.notify_all();
  }

  // Starts no more items: what is left will not be asked for.
  void stop() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    pending_.clear();
    work_added_.notify_all();
  }

  // The outcome of the next item in the order added, once it is there; an
  // exception the item threw is thrown here. Only for items added, and not
  // after stop().
  T next() {
    Slot* slot;
    {
      std::lock_guard lock(mutex_);
      slot = &slots_[taken_++];
    }
    while (!slot->ready.load()) {
      if (!work_on_one(own_worker(), Wait::No)) wait_for(*slot);
    }
    if (slot->error) std::rethrow_exception(slot->error);
    return std::move(*slot->outcome);
  }

 private:
  struct Slot {
    explicit Slot(Item from) : item(std::move(from)) {}
    Item item;
    std::atomic<bool> ready{false};
    std::optional<T> outcome;
    std::exception_ptr error;
  };

  enum class Wait { Yes, No };

  Worker& own_worker() {
    if (!caller_worker_) caller_worker_.emplace(make_worker_());
    return *caller_worker_;
  }

  void help() {
    Worker worker = make_worker_();
    while (work_on_one(worker, Wait::Yes)) {
    }
  }

  // Takes the oldest items nobody has taken yet, up to a run, and works on
  // them. False when there is none (after waiting for one to be added, if
  // asked to), or when the work is stopped.
  bool work_on_one(Worker& worker, Wait wait) {
    std::vector<Slot*> run;
    {
      std::unique_lock lock(mutex_);
      if (wait == Wait::Yes) {
        ++idle_helpers_;
        work_added_.wait(lock, [&] { return stopping_ || closed_ || !pending_.empty(); });
        --idle_helpers_;
      }
      if (stopping_ || pending_.empty()) return false;
      const std::size_t taken = std::min(run_, pending_.size());
      run.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    if (worker.ahead) {
      std::vector<Item> items;
      items.reserve(run.size());
      for (const Slot* slot : run) items.push_back(slot->item);
      try {
        worker.ahead(items);
      } catch (...) {
        // Only a head start: each item is still worked on, and fails there.
      }
    }
    for (Slot* slot : run) {
      try {
        slot->outcome.emplace(worker.work(slot->item));
      } catch (...) {
        slot->error = std::current_exception();
      }
      slot->ready.store(true);
      // Both this flag and `ready` are sequentially consistent, so either the
      // waiting caller sees `ready` set, or it is seen waiting and woken.
      if (caller_waiting_.load()) {
        std::lock_guard lock(mutex_);
        item_done_.notify_one();
      }
    }
    return true;
  }

  void wait_for(const Slot& slot) {
    std::unique_lock lock(mutex_);
    caller_waiting_.store(true);
    item_done_.wait(lock, [&] { return slot.ready.load(); });
    caller_waiting_.store(false);
  }

  std::function<Worker()> make_worker_;
  std::size_t run_;
  std::optional<Worker> caller_worker_;
  std::mutex mutex_;  // guards what follows, up to the helpers
  std::deque<Slot> slots_;     // every item added, in order; never moved
  std::deque<Slot*> pending_;  // items nobody has taken yet
  std::size_t taken_ = 0;      // outcomes handed back
  std::size_t idle_helpers_ = 0;
  bool closed_ = false;
  bool stopping_ = false;
  std::condition_variable work_added_;
  std::condition_variable item_done_;
  std::atomic<bool> caller_waiting_{false};
  std::vector<std::thread> helpers_;  // last: started once everything else is in place
};

}  // namespace inkpress::search
