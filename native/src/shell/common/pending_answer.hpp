#pragma once

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

namespace inkpress::shell {

// The answer a worker thread waits for while the window's thread does the
// asking (a dialog, the clipboard). The function handed out by
// `take_deliverer()` (once) gives the answer; only its first call counts.
// When every copy of it is dropped without a call (a dialog destroyed with
// its window, an asking step that failed), the worker gets `if_abandoned`
// instead of waiting forever or failing on a broken promise.
template <class T>
class PendingAnswer {
 public:
  explicit PendingAnswer(T if_abandoned) : state_(std::make_shared<State>(std::move(if_abandoned))) {
    auto guard = std::make_shared<Guard>(state_);
    deliver_ = [guard](T value) { guard->state->give(std::move(value)); };
  }

  std::function<void(T)> take_deliverer() { return std::move(deliver_); }

  T wait() { return future_.get(); }

 private:
  struct State {
    explicit State(T fallback) : if_abandoned(std::move(fallback)) {}
    void give(T value) {
      std::call_once(given, [&] { promise.set_value(std::move(value)); });
    }
    std::promise<T> promise;
    std::once_flag given;
    T if_abandoned;
  };
  // Shared by the copies of one deliverer; the last one gone answers if nobody did.
  struct Guard {
    explicit Guard(std::shared_ptr<State> shared) : state(std::move(shared)) {}
    ~Guard() { state->give(state->if_abandoned); }
    std::shared_ptr<State> state;
  };

  std::shared_ptr<State> state_;
  std::future<T> future_ = state_->promise.get_future();
  std::function<void(T)> deliver_;
};

}  // namespace inkpress::shell
