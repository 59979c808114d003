#pragma once

namespace inkpress::shell {

// The program's one window, as the shell's commands see it.
class Window {
 public:
  virtual ~Window() = default;
  // Closes the window, which ends the program. Callable from any thread.
  virtual void close() = 0;
};

}  // namespace inkpress::shell
