#include "commands/ai/chat_client.hpp"

#include <cstdio>
#include <string>

#include "lib/utf8.hpp"

namespace inkpress::ai {

// The key travels in a header only; this line names where the request goes,
// without any credentials written into the endpoint.
void log_chat_request(std::string_view tag, const WireRequest& wire, const AiConfig& config, WireFormat format) {
  std::string line = std::string(tag) + " POST " + without_credentials(wire.url) + " model=" + config.model;
  if (format == WireFormat::Anthropic) line += " (Anthropic)";
  line += '\n';
  std::fputs(line.c_str(), stderr);  // one write, so lines of concurrent calls stay whole
}

Result<ChatResponse> read_whole_reply(WireFormat format, long status, const std::string& body) {
  Json parsed;
  try {
    parsed = Json::parse(body);
  } catch (const Json::parse_error& error) {
    // The parser quotes what it last read, which may be any bytes the server sent.
    return fail("解析响应失败: " + to_valid_utf8(error.what()));
  }
  return read_reply(format, status, parsed);
}

Result<ChatResponse> send_chat(const ChatRequest& request, WireFormat format, std::chrono::milliseconds timeout) {
  const WireRequest wire = build_request(request, format);
  const std::string body = wire.body.dump(-1, ' ', false, Json::error_handler_t::replace);
  log_chat_request("[llm_chat]", wire, request.config, format);

  auto reply = post(wire.url, wire.headers, body, timeout);
  if (!reply) return reply.failure();
  return read_whole_reply(format, reply->status, reply->body);
}

}  // namespace inkpress::ai
