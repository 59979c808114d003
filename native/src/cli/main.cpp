// inkpress-cli: runs any command of the core from a shell, through the same
// router as the window. inkpress-search-cli is the same with the folder
// search's commands only.
//
//   inkpress-cli call <command> ['<json args>' | -]
//   inkpress-cli --help     (every command with the keys of its arguments)
//
// "-" reads the arguments from standard input (a long document is more than
// one command-line argument may hold).
//
// The result goes to standard output as JSON (exit 0), an error text to
// standard error (exit 1), and events to standard error as JSON lines.
// Events are written as they come to a terminal, in large blocks otherwise:
// a search sends one per file, and one write per event would cost more than
// reading the file (see event_lines.hpp for which events may be left out).

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <future>
#include <iostream>
#include <string>

#include "cli/command_help.hpp"
#include "cli/event_lines.hpp"
#include "lib/router.hpp"
#ifdef INKPRESS_CLI_SEARCH_ONLY
#include "commands/search/search_command_table.hpp"
#else
#include "commands/command_table.hpp"
#endif

namespace {

int usage() {
  std::cerr << "usage: inkpress-cli call <command> ['<json args>' | -]\n";
  return 2;
}

// All of standard input, read in large blocks: going through std::cin a
// character at a time costs milliseconds on a long document, before the
// command has even started.
std::string read_standard_input() {
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}

// The commands this harness runs.
std::vector<inkpress::Command> commands() {
#ifdef INKPRESS_CLI_SEARCH_ONLY
  return inkpress::search::search_command_table();
#else
  return inkpress::command_table();
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << inkpress::cli::command_help(std::filesystem::path(argv[0]).filename().string(), commands());
    return 0;
  }
  if (argc < 3 || argc > 4 || std::string(argv[1]) != "call") return usage();
  const std::string name = argv[2];

  inkpress::Json args = inkpress::Json::object();
  if (argc == 4) {
    const std::string text = std::string(argv[3]) == "-" ? read_standard_input() : std::string(argv[3]);
    args = inkpress::Json::parse(text, nullptr, false);
    if (args.is_discarded()) {
      std::cerr << "arguments are not valid JSON: " << text << '\n';
      return 2;
    }
  }

  const bool terminal = ::isatty(STDERR_FILENO);
  if (!terminal) std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
  inkpress::cli::EventLines events(stderr, !terminal);
  inkpress::TaskPool pool;
  inkpress::Router router(commands(), events, pool);

  std::promise<inkpress::Result<inkpress::Json>> reply;
  auto answer = reply.get_future();
  router.call(name, std::move(args), [&reply](inkpress::Result<inkpress::Json> result) {
    reply.set_value(std::move(result));
  });
  const auto result = answer.get();
  events.write_waiting();
  if (!result) {
    std::cerr << result.error() << '\n';
    return 1;
  }
  std::cout << result->dump() << '\n';
  return 0;
}
