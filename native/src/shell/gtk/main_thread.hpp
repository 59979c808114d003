#pragma once

#include <functional>
#include <future>

namespace inkpress::shell::gtk {

// Runs `work` on the window's thread (the GTK main loop), after everything
// posted before it. Callable from any thread; never runs `work` at once, even
// on the window's thread.
void post_to_main(std::function<void()> work);

// From a worker thread: starts an operation on the window's thread and waits
// until it hands over its answer (a dialog's choice, the clipboard's text).
// `start` receives the function that delivers the answer; it must be called
// exactly once. Never call this on the window's thread.
template <class T>
T wait_on_main(std::function<void(std::function<void(T)>)> start) {
  auto answer = std::make_shared<std::promise<T>>();
  auto future = answer->get_future();
  post_to_main([start = std::move(start), answer] {
    start([answer](T value) { answer->set_value(std::move(value)); });
  });
  return future.get();
}

}  // namespace inkpress::shell::gtk
