#pragma once

// What the Office targets share: a package file for each input (the tool
// reads documents from paths, mapped), and the base documents an input is
// put into.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "blank_documents.hpp"
#include "command_line.hpp"
#include "document_kind.hpp"
#include "package.hpp"
#include "tool_error.hpp"

namespace fuzz {

// A path of this process's own in the temporary folder, ending in `extension`.
inline std::string scratch_path(std::string_view extension) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder && *folder ? folder : "/tmp") + "/officecli-fuzz-" + std::to_string(::getpid()) +
         std::string(extension);
}

inline void write_file(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  std::fclose(file);
}

// A new document of the kind `path` names, saved there.
inline void write_blank(const std::string& path) {
  officecli::Package package = officecli::Package::empty(path);
  officecli::write_blank_document(package, officecli::kind_of(path));
  package.save();
}

// A blank document at `path` with `part` holding `bytes`.
inline void write_with_part(const std::string& path, const std::string& part, std::string_view bytes) {
  write_blank(path);
  officecli::Package package = officecli::Package::open(path);
  package.write(part, std::string(bytes));
  package.save();
}

inline officecli::Request paragraph_request(const std::string& text) {
  officecli::Request request;
  request.type = "paragraph";
  request.props = {{"text", text}};
  return request;
}

// Runs `step`; a refusal (ToolError) is an answer, not a finding.
template <class Step>
bool answered(Step step) {
  try {
    step();
    return true;
  } catch (const officecli::ToolError&) {
    return false;
  }
}

}  // namespace fuzz
