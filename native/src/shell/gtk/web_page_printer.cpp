#include "shell/gtk/web_page_printer.hpp"

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>

#include "shell/gtk/g_ptr.hpp"
#include "shell/gtk/main_thread.hpp"

namespace inkpress::shell::gtk {
namespace {

using Answer = std::function<void(Result<bool>)>;

// One page being printed: its view, kept in a window that is never shown,
// lives until the printing has ended.
struct PrintJob {
  GtkWindow* parent = nullptr;
  std::optional<std::string> pdf_file;  // where the dialog proposes printing to
  bool ask = true;                      // false: print to `pdf_file` without a dialog
  Answer answer;
  GtkWidget* holder = nullptr;
  WebKitWebView* view = nullptr;
  GPtr<WebKitPrintOperation> operation;
  bool answered = false;

  void finish(Result<bool> outcome) {
    if (answered) return;
    answered = true;
    answer(std::move(outcome));
    // Not from inside one of the view's own signals.
    post_to_main([holder = holder] { gtk_widget_destroy(holder); });
  }
};

GPtr<GtkPrintSettings> settings_to_file(const std::string& path) {
  GPtr<GtkPrintSettings> settings(gtk_print_settings_new());
  gtk_print_settings_set_printer(settings.get(), "Print to File");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  GText uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  return settings;
}

void print_loaded_page(PrintJob& job) {
  job.operation.reset(webkit_print_operation_new(job.view));
  WebKitPrintOperation* operation = job.operation.get();
  // After a failure "finished" follows "failed": the failure is the answer.
  g_signal_connect_swapped(operation, "finished",
                           G_CALLBACK(+[](PrintJob* done) { done->finish(true); }), &job);
  g_signal_connect(operation, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer data) {
                     static_cast<PrintJob*>(data)->finish(fail(std::string("打印失败: ") + error->message));
                   }),
                   &job);
  if (job.pdf_file) webkit_print_operation_set_print_settings(operation, settings_to_file(*job.pdf_file).get());
  if (!job.ask) {
    webkit_print_operation_print(operation);
    return;
  }
  // The dialog runs its own loop until the user answers.
  if (webkit_print_operation_run_dialog(operation, job.parent) == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL)
    job.finish(false);
}

void start_printing(GtkWindow* parent, const std::string& html, std::optional<std::string> pdf_file, bool ask,
                    Answer answer) {
  auto* job = new PrintJob;
  job->parent = parent;
  job->pdf_file = std::move(pdf_file);
  job->ask = ask;
  job->answer = std::move(answer);
  // Its own context keeps nothing: no storage shared with the program's page.
  GPtr<WebKitWebContext> context(webkit_web_context_new_ephemeral());
  job->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), nullptr));
  webkit_settings_set_enable_javascript(webkit_web_view_get_settings(job->view), FALSE);
  job->holder = gtk_offscreen_window_new();
  gtk_container_add(GTK_CONTAINER(job->holder), GTK_WIDGET(job->view));
  g_signal_connect_swapped(job->holder, "destroy", G_CALLBACK(+[](PrintJob* ended) {
                             ended->finish(fail("打印失败: 打印的页面已关闭"));
                             delete ended;
                           }),
                           job);
  g_signal_connect(job->view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     auto& loading = *static_cast<PrintJob*>(data);
                     // A page that failed to load has had its answer already.
                     if (event == WEBKIT_LOAD_FINISHED && !loading.answered) print_loaded_page(loading);
                   }),
                   job);
  g_signal_connect(job->view, "load-failed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) -> gboolean {
                     static_cast<PrintJob*>(data)->finish(fail(std::string("打印失败: ") + error->message));
                     return TRUE;
                   }),
                   job);
  gtk_widget_show_all(job->holder);
  // Exported pages show local images by their file addresses.
  webkit_web_view_load_html(job->view, html.c_str(), "file:///");
}

}  // namespace

Result<bool> WebPagePrinter::print_page(const std::string& html, const std::optional<std::string>& pdf_file) {
  std::optional<std::string> destination = pdf_file;
  if (scripted_) {
    auto chosen = scripted_->save_file({"打印", {{"PDF 文件", {"pdf"}}}, pdf_file});
    if (!chosen) return chosen.failure();
    if (!*chosen) return false;
    destination = (*chosen)->path;
  }
  const bool ask = scripted_ == nullptr;
  return wait_on_main<Result<bool>>(
      [this, html, destination, ask](Answer answer) {
        start_printing(parent_, html, destination, ask, std::move(answer));
      },
      fail("打印失败: 打印的页面已关闭"));
}

}  // namespace inkpress::shell::gtk
