#pragma once

#include <string>
#include <system_error>

namespace inkpress::platform {

// The system's own text for an error number followed by its code, the form
// every file error message carries: "No such file or directory (os error 2)".
std::string os_error_text(int code);
std::string os_error_text(const std::error_code& error);

// The text for the calling thread's last error (errno).
std::string last_os_error_text();

}  // namespace inkpress::platform
