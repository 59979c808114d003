// inkpress: the desktop program. One window whose web view shows the
// interface compiled into the program; the interface calls the core's
// commands and the shell's own facilities through the bridge.
//
//   inkpress [GTK options] [--automation] [--new-window] [<Markdown file>]
//   inkpress --help | --version
//
// One program per user's session (GApplication): a second start hands its
// file to the running program and ends, unless it asks for --new-window.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>

#include "commands/command_table.hpp"
#include "lib/router.hpp"
#include "lib/task_pool.hpp"
#include "platform/file_io.hpp"
#include "shell/common/bridge.hpp"
#include "shell/common/event_relay.hpp"
#include "shell/common/launch_args.hpp"
#include "shell/common/link_opener.hpp"
#include "shell/common/open_commands.hpp"
#include "shell/common/scripted_dialogs.hpp"
#include "shell/common/shell_commands.hpp"
#include "shell/common/web_origin.hpp"
#include "shell/gtk/automation.hpp"
#include "shell/gtk/desktop_clipboard.hpp"
#include "shell/gtk/desktop_dialogs.hpp"
#include "shell/gtk/file_drops.hpp"
#include "shell/gtk/gio_file_watcher.hpp"
#include "shell/gtk/main_window.hpp"
#include "shell/gtk/navigation_policy.hpp"
#include "shell/gtk/page_calls.hpp"
#include "shell/gtk/page_events.hpp"
#include "shell/gtk/program_files.hpp"
#include "shell/gtk/script_dialogs.hpp"
#include "shell/gtk/standard_error_log.hpp"
#include "shell/gtk/uri_schemes.hpp"
#include "shell/gtk/web_page_printer.hpp"
#include "shell/gtk/window_closing.hpp"
#include "shell/gtk/window_icon.hpp"

namespace inkpress::shell {
namespace {

// Only the end-to-end tests set this, and it counts only together with
// --automation: dialogs are then answered from the queue file it names.
constexpr const char* kScriptedDialogsVariable = "INKPRESS_TEST_DIALOG_ANSWERS";
// Likewise: links the user clicked are written to the file it names instead of being opened.
constexpr const char* kRecordedLinksVariable = "INKPRESS_TEST_OPENED_LINKS";

[[noreturn]] void fatal(const std::string& message) {
  std::cerr << message << '\n';
  std::exit(1);
}

std::string text_of(const EmbeddedFile* file) {
  auto bytes = file ? inflate(*file) : Result<std::string>(fail("missing"));
  if (!bytes) fatal("The program's bridge script is missing or damaged");
  return *bytes;
}

// Local storage and the web view's other data stay in the user's data folder
// for the program ($XDG_DATA_HOME/inkpress), its caches in the cache folder.
WebKitWebContext* create_web_context() {
  const std::string data = std::string(g_get_user_data_dir()) + "/inkpress";
  const std::string cache = std::string(g_get_user_cache_dir()) + "/inkpress";
  WebKitWebsiteDataManager* storage = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(storage);
  g_object_unref(storage);
  // One page from the program's own files and no navigation: the memory and
  // page caches would only hold what the page already has.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

std::unique_ptr<Dialogs> create_dialogs(const LaunchArgs& launch, GtkWindow* window) {
  const char* queue = std::getenv(kScriptedDialogsVariable);
  if (launch.automation && queue && *queue) return std::make_unique<ScriptedDialogs>(queue);
  return std::make_unique<gtk::DesktopDialogs>(window);
}

std::unique_ptr<LinkOpener> create_link_opener(const LaunchArgs& launch) {
  const char* log = std::getenv(kRecordedLinksVariable);
  if (launch.automation && log && *log) return std::make_unique<RecordedLinks>(log);
  return std::make_unique<gtk::DesktopLinks>();
}

// What belongs to the page shown: its subscriptions and the events held or
// queued for it. A new document (a reload) starts with none of them.
struct PageState {
  EventRelay& events;
  gtk::PageEvents& page_events;
};

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* page = static_cast<PageState*>(data);
  page->events.page_started();
  page->page_events.page_started();
}

std::string user_folder(const gchar* base) { return std::string(base) + "/inkpress"; }

std::string version() {
  return std::to_string(INKPRESS_VERSION_MAJOR) + "." + std::to_string(INKPRESS_VERSION_MINOR) + "." +
         std::to_string(INKPRESS_VERSION_PATCH);
}

// The program's diagnostics also go to a log in the user's cache folder,
// which a start opens with a line of its own.
void start_log() {
  const std::string log = user_folder(g_get_user_cache_dir()) + "/inkpress.log";
  if (auto copied = gtk::copy_standard_error_to(log); !copied) std::cerr << copied.error() << '\n';
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  std::cerr << "[inkpress] " << std::put_time(&local, "%F %T") << " Inkpress " << version() << " started (process "
            << ::getpid() << ")" << std::endl;
}

// The window and what the page talks to, made at the program's first start.
// Everything lives until the process ends and is never torn down: when the
// window closes, a worker may still be inside a long command, and the program
// ends without waiting for it.
EventRelay* open_window(GtkApplication* application, const LaunchArgs& launch) {
  auto* core_pool = new TaskPool;
  auto* bridge_workers = new TaskPool;
  auto* page_events = new gtk::PageEvents;
  auto* events = new EventRelay([page_events](const std::string& name, const Json& payload) {
    page_events->deliver(name, payload);
  });

  WebKitWebContext* context = create_web_context();
  if (launch.automation) gtk::allow_automation(context);
  gtk::register_uri_schemes(context, kInterfaceFiles, *bridge_workers);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const gtk::MainWindow main = gtk::create_main_window(context, content, launch.automation);
  // The program runs while its window exists.
  gtk_window_set_application(main.window, application);
  page_events->set_view(main.view);
  g_signal_connect_swapped(main.window, "destroy", G_CALLBACK(+[](gtk::PageEvents* target) {
                             target->set_view(nullptr);
                           }),
                           page_events);

  Dialogs* dialogs = create_dialogs(launch, main.window).release();
  auto* clipboard = new gtk::DesktopClipboard;
  auto* printer = new gtk::WebPagePrinter(main.window, dynamic_cast<ScriptedDialogs*>(dialogs));
  auto* closing = new gtk::WindowClosing(main.window, main.view, *events);
  auto* watcher = new gtk::GioFileWatcher([events](const std::string& path, FileChange change) {
    events->emit(kFileChangedEvent, file_changed_payload(path, change));
  });
  auto* core = new Router(command_table(), *events, *core_pool);
  auto* links = create_link_opener(launch).release();
  std::vector<Command> shell_commands =
      shell_command_table({*dialogs, *clipboard, *events, *printer, *closing, *watcher});
  for (Command& opening : open_commands(*links)) shell_commands.push_back(std::move(opening));
  auto* shell = new Router(std::move(shell_commands), *events, *core_pool);
  auto* bridge = new Bridge(*core, *shell, *bridge_workers);

  gtk::connect_page_calls(content, *bridge, *page_events, text_of(find_embedded(kShellResources, "bridge.js")));
  gtk::connect_navigation_policy(main.view, *links);
  gtk::connect_script_dialogs(main.view, *dialogs, *bridge_workers);
  gtk::connect_file_drops(main.view, *events);
  auto* page = new PageState{*events, *page_events};
  g_signal_connect(main.view, "load-changed", G_CALLBACK(on_load_changed), page);
  if (launch.automation) gtk::serve_automation_sessions(context, main.view);

  if (auto icon = gtk::set_window_icon(main.window, kShellResources); !icon) fatal(icon.error());
  webkit_web_view_load_uri(main.view, std::string(kStartPage).c_str());
  gtk_widget_show_all(GTK_WIDGET(main.window));
  return events;
}

// A start of the program: the first one opens the window, a later one (handed
// over by a second process) brings it to the front. Either opens the Markdown
// file named, held by the relay until the interface listens for it.
int on_command_line(GApplication* application, GApplicationCommandLine* line, gpointer data) {
  auto*& events = *static_cast<EventRelay**>(data);
  int argc = 0;
  gchar** argv = g_application_command_line_get_arguments(line, &argc);
  const LaunchArgs launch = read_launch_args(argc, argv);
  g_strfreev(argv);
  const bool first = events == nullptr;
  if (first) {
    start_log();
    events = open_window(GTK_APPLICATION(application), launch);
  }
  // A relative path of another process is relative to its own working folder.
  const gchar* folder =
      g_application_command_line_get_is_remote(line) ? g_application_command_line_get_cwd(line) : nullptr;
  if (auto file = markdown_file_argument(launch.positional, folder ? folder : ""))
    events->emit("open-file-from-args", *file);
  if (!first) {
    GList* windows = gtk_application_get_windows(GTK_APPLICATION(application));
    if (windows) gtk_window_present(GTK_WINDOW(windows->data));
  }
  return 0;
}

int run(int argc, char** argv) {
  g_set_prgname("inkpress");
  g_set_application_name("Inkpress");
  // Answered without a display.
  const LaunchArgs asked = read_launch_args(argc, argv);
  if (asked.help) {
    std::cout << help_text(user_folder(g_get_user_data_dir()), user_folder(g_get_user_cache_dir()));
    return 0;
  }
  if (asked.version) {
    std::cout << version_text(version());
    return 0;
  }
  // GTK takes its own options (--display :1, --class ...) out of the
  // arguments first, so that none of them is taken for the file to open.
  if (!gtk_init_check(&argc, &argv)) fatal("Failed to start: cannot open the display (is DISPLAY set?)");

  // --gapplication-app-id names another instance (the end-to-end tests give
  // each program a name of its own on their shared session bus).
  auto flags = static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE | G_APPLICATION_CAN_OVERRIDE_APP_ID |
                                              (asked.new_window ? G_APPLICATION_NON_UNIQUE : 0));
  GtkApplication* application = gtk_application_new(std::string(kApplicationId).c_str(), flags);
  EventRelay* events = nullptr;
  g_signal_connect(application, "command-line", G_CALLBACK(on_command_line), &events);
  const int status = g_application_run(G_APPLICATION(application), argc, argv);

  // Leave without joining the workers (see open_window), but not in the
  // middle of writing a file: a save in flight finishes, and leaves no
  // temporary file.
  platform::finish_writes_before_exit();
  std::fflush(nullptr);
  gtk::finish_standard_error_log();
  std::_Exit(status);
}

}  // namespace
}  // namespace inkpress::shell

int main(int argc, char** argv) { return inkpress::shell::run(argc, argv); }
