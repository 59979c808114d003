#pragma once

#include <functional>

#include "shell/common/pending_answer.hpp"

namespace inkpress::shell::gtk {

// Runs `work` on the window's thread (the GTK main loop), after everything
// posted before it. Callable from any thread; never runs `work` at once, even
// on the window's thread. An exception from `work` is written to standard
// error: it cannot cross the main loop.
void post_to_main(std::function<void()> work);

// From a worker thread: starts an operation on the window's thread and waits
// until it hands over its answer (a dialog's choice, the clipboard's text).
// `start` receives the function that delivers the answer; when that function
// is dropped uncalled (the dialog went away with its window, `start` threw),
// the answer is `if_abandoned`. Never call this on the window's thread.
template <class T>
T wait_on_main(std::function<void(std::function<void(T)>)> start, T if_abandoned) {
  PendingAnswer<T> answer(std::move(if_abandoned));
  post_to_main([start = std::move(start), deliver = answer.take_deliverer()]() mutable {
    start(std::move(deliver));
  });
  return answer.wait();
}

}  // namespace inkpress::shell::gtk
