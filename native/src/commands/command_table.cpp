/*
 * Builds the full list of commands the interface can call, each with its name, a run mode, its
 * handler and the names of its arguments. Commands that write a file are wrapped by
 * in_write_order, which takes the name of the argument holding the path the order is kept on. The
 * search commands come from their own table and are appended last. The table is built anew on each
 * call.
 */
#include "commands/command_table.hpp"

#include "commands/ai/ai_commands.hpp"
#include "commands/assets/new_files.hpp"
#include "commands/files/encoded_files.hpp"
#include "commands/files/file_commands.hpp"
#include "commands/files/write_order.hpp"
#include "commands/office/office_commands.hpp"
#include "commands/pdf/pdf_export.hpp"
#include "commands/search/folder_files.hpp"
#include "commands/search/search_command_table.hpp"

namespace inkpress {

// "read_file" and "read_file_content" are two names for the same handler, files::read_file.
std::vector<Command> command_table() {
  using enum RunMode;
  // The network, keyring and office commands, and the picture copies, are marked Background.
  // rename_file, delete_file and create_directory are not wrapped by in_write_order, so they keep
  // no order with the writes. The order argument is "path" for the file writes and "outputPath"
  // for the exports. llm_chat_stream and llm_chat_stop both name a "streamId" argument, and
  // llm_chat_stop runs InCall.
  std::vector<Command> table = {
      command("read_file", InCall, files::read_file, {"path"}),
      command("read_file_content", InCall, files::read_file, {"path"}),
      files::in_write_order(command("write_file", InCall, files::write_file, {"path", "content"}), "path"),
      files::in_write_order(command("write_file_content", InCall, files::write_file_content, {"path", "content"}),
                            "path"),
      command("list_directory", InCall, files::list_directory, {"path"}),
      command("create_directory", InCall, files::create_directory, {"path"}),
      command("rename_file", InCall, files::rename_file, {"oldPath", "newPath"}),
      command("delete_file", InCall, files::delete_file, {"path"}),
      command("get_file_info", InCall, files::get_file_info, {"path"}),
      command("copy_file_into_folder", Background, assets::copy_file_into_folder, {"sourcePath", "folder", "fileName"}),
      command("write_file_into_folder", Background, assets::write_file_into_folder, {"data", "folder", "fileName"}),
      command("read_file_in_encoding", InCall, files::read_file_in_encoding, {"path", "encoding"}),
      files::in_write_order(command("write_file_in_encoding", InCall, files::write_file_in_encoding,
                                    {"path", "content", "encoding", "expected"}),
                            "path"),
      // A walk of a large folder takes a while: never on the calling thread.
      command("list_folder_files", Background, search::list_folder_files, {"directory", "extensions"}),
      // Exports to one file run one at a time, and after any write of it called
      // before them: each still builds a whole file of its own.
      files::in_write_order(command("html_to_pdf", InCall, pdf::html_to_pdf, {"htmlContent", "outputPath"}),
                            "outputPath"),
      command("office_health_check", Background, office::office_health_check, {}),
      command("office_import_word", Background, office::office_import_word, {"filePath", "includeImages"}),
      command("office_import_excel", Background, office::office_import_excel, {"filePath", "sheetName"}),
      command("office_import_ppt", Background, office::office_import_ppt, {"filePath"}),
      command("office_slide_outline", Background, office::office_slide_outline, {"content", "outputPath"}),
      files::in_write_order(
          command("office_export_word", Background, office::office_export_word,
                  {"content", "outputPath", "tableOfContents", "documentPath"}),
          "outputPath"),
      files::in_write_order(
          command("office_export_excel", Background, office::office_export_excel, {"content", "outputPath"}),
          "outputPath"),
      files::in_write_order(
          command("office_export_ppt", Background, office::office_export_ppt, {"content", "outputPath"}),
          "outputPath"),
      command("llm_get_providers", InCall, ai::llm_get_providers, {}),
      command("llm_chat", Background, ai::llm_chat, {"request"}),
      command("llm_test_connection", Background, ai::llm_test_connection, {"config"}),
      command("llm_chat_stream", Background, ai::llm_chat_stream, {"request", "streamId"}),
      command("llm_chat_stop", InCall, ai::llm_chat_stop, {"streamId"}),
      // The keyring may wait on the user (an unlock prompt): never on the calling thread.
      command("llm_key_store", Background, ai::llm_key_store, {"provider", "apiKey"}),
      command("llm_key_read", Background, ai::llm_key_read, {"provider"}),
      command("llm_key_delete", Background, ai::llm_key_delete, {"provider"}),
  };
  // Moved in after the fixed commands, so every search command follows them in the table.
  for (Command& search : search::search_command_table()) table.push_back(std::move(search));
  return table;
}

}  // namespace inkpress
