#pragma once

// PDF export: a Chromium-based browser, started headless, prints the HTML
// document the interface prepared.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/pdf/browser_lookup.hpp"
#include "lib/result.hpp"

namespace inkpress::pdf {

// What an export depends on outside its arguments; tests put their own here.
struct PrintSetup {
  std::filesystem::path temp_folder;  // the staging folder "inkpress_pdf-<user id>" goes in it
  std::vector<std::filesystem::path> browsers;
  ExistsCheck exists;
  std::chrono::seconds time_limit;  // a browser still running after this is ended
};

// The system's temporary folder and browsers, and two minutes for the browser.
PrintSetup system_print_setup();

// The exact argument list the browser gets.
std::vector<std::string> browser_arguments(const std::string& output_path, const std::string& staged_html);

Status print_html_to_pdf(const PrintSetup& setup, const std::string& html_content, const std::string& output_path);

// The command: answers null once the browser has written the PDF, or says why not.
Status html_to_pdf(std::string html_content, std::string output_path);

}  // namespace inkpress::pdf
