/*
 * Turns a ChatRequest into the URL, headers and JSON body of one of two wire formats, then reads
 * back either a whole reply or a streamed reply one event at a time. build_request chooses the
 * body builder by format. Reading goes through small lookups (member, first_element, string_or)
 * that accept null or any JSON shape, so an unexpected reply gives empty text or a fallback
 * message instead of an exception. Streamed text comes only from the element that is_first picks.
 */
#include "commands/ai/wire_format.hpp"

#include <string>

#include "lib/utf8.hpp"

namespace inkpress::ai {
namespace {

// Sent as the "anthropic-version" header on every request in that format.
constexpr const char* kAnthropicVersion = "2023-06-01";
// Used when a provider's error carries no message string.
constexpr const char* kUnknownError = "未知错误";

// A system prompt that is present but empty is left out of both bodies.
bool has_system_prompt(const ChatRequest& request) { return request.system_prompt && !request.system_prompt->empty(); }

// In both bodies a temperature that is not finite goes out as null: JSON has no
// NaN, and the writer puts null in its place.
Json openai_body(const ChatRequest& request, ReplyMode mode) {
  // In this format the system prompt goes first in the messages, with the role "system". Each
  // message is converted through Json's conversion for ChatMessage.
  Json messages = Json::array();
  if (has_system_prompt(request)) messages.push_back(ChatMessage{"system", *request.system_prompt});
  for (const auto& message : request.messages) messages.push_back(message);
  return Json{{"model", request.config.model},
              {"messages", std::move(messages)},
              {"temperature", request.config.temperature},
              {"max_tokens", request.config.max_tokens},
              {"stream", mode == ReplyMode::Streamed}};
}

// Here the system prompt is a top-level "system" field, not a message. "stream" is added only when
// streamed, whereas the other format always sends it as true or false.
Json anthropic_body(const ChatRequest& request, ReplyMode mode) {
  Json body{{"model", request.config.model},
            {"max_tokens", request.config.max_tokens},
            {"temperature", request.config.temperature},
            {"messages", request.messages}};
  if (has_system_prompt(request)) body["system"] = *request.system_prompt;
  if (mode == ReplyMode::Streamed) body["stream"] = true;
  return body;
}

// Follows `key` into an object; null when the value is not an object or lacks it.
const Json* member(const Json* value, const char* key) {
  if (!value || !value->is_object()) return nullptr;
  auto it = value->find(key);
  return it == value->end() ? nullptr : &*it;
}

const Json* first_element(const Json* value) {
  if (!value || !value->is_array() || value->empty()) return nullptr;
  return &value->front();
}

std::string string_or(const Json* value, std::string fallback) {
  return value && value->is_string() ? value->get<std::string>() : std::move(fallback);
}

// The element a reply's text is read from: the one with index 0, or the first
// when elements carry no index.
bool is_first(const Json& element, std::size_t position) {
  // With no "index", the position decides. An index that is not an integer counts as not first.
  // For choices [{"index":1},{"index":0}], the second one is taken.
  const Json* index = member(&element, "index");
  if (!index) return position == 0;
  return index->is_number_integer() && index->get<long long>() == 0;
}

StreamStep openai_stream_event(const Json& chunk) {
  StreamStep step;
  // An "error" member that is null counts as no error.
  if (const Json* error = member(&chunk, "error"); error && !error->is_null()) {
    step.error = "API 错误: " + string_or(member(error, "message"), kUnknownError);
    return step;
  }
  const Json* choices = member(&chunk, "choices");
  if (!choices || !choices->is_array()) return step;
  for (std::size_t i = 0; i < choices->size(); ++i) {
    const Json& choice = (*choices)[i];
    if (!is_first(choice, i)) continue;
    step.text += string_or(member(member(&choice, "delta"), "content"), "");
    // Only a string finish_reason marks the reply complete; a null one, as in chunks mid-stream,
    // does not.
    if (const Json* finish = member(&choice, "finish_reason"); finish && finish->is_string()) step.complete = true;
  }
  return step;
}

StreamStep anthropic_stream_event(const Json& event) {
  StreamStep step;
  const std::string type = string_or(member(&event, "type"), "");
  // With position npos, an event that has no "index" is never taken as the first block.
  // message_stop and error events do not look at it.
  const bool first_block = is_first(event, std::string::npos);  // deltas always name their block
  if (type == "message_stop") {
    step.complete = true;
  } else if (type == "error") {
    step.error = "Anthropic API 错误: " + string_or(member(member(&event, "error"), "message"), kUnknownError);
  } else if (type == "content_block_start" && first_block) {
    // A block may start with text of its own, which belongs to the reply as well.
    step.text = string_or(member(member(&event, "content_block"), "text"), "");
  } else if (type == "content_block_delta" && first_block) {
    step.text = string_or(member(member(&event, "delta"), "text"), "");
  }
  return step;
}

std::string reply_text(WireFormat format, const Json& body) {
  // For example, {"content":[{"type":"text","text":"Hi"}]} gives "Hi". Only the first content
  // element is read.
  if (format == WireFormat::Anthropic) return string_or(member(first_element(member(&body, "content")), "text"), "");
  return string_or(member(member(first_element(member(&body, "choices")), "message"), "content"), "");
}

}  // namespace

WireFormat format_for_provider(std::string_view provider) {
  return provider == "anthropic" ? WireFormat::Anthropic : WireFormat::OpenAiCompatible;
}

std::string chat_url(std::string_view endpoint, WireFormat format) {
  const auto end = endpoint.find_last_not_of('/');
  std::string url(endpoint.substr(0, end == std::string_view::npos ? 0 : end + 1));
  url += format == WireFormat::Anthropic ? "/messages" : "/chat/completions";
  return url;
}

WireRequest build_request(const ChatRequest& request, WireFormat format, ReplyMode mode) {
  const AiConfig& config = request.config;
  WireRequest wire;
  wire.url = chat_url(config.endpoint, format);
  if (format == WireFormat::Anthropic) {
    wire.headers = {
        {"x-api-key", config.api_key}, {"anthropic-version", kAnthropicVersion}, {"Content-Type", "application/json"}};
    wire.body = anthropic_body(request, mode);
  } else {
    // The API key travels only in this header, never in the URL.
    wire.headers = {{"Authorization", "Bearer " + config.api_key}, {"Content-Type", "application/json"}};
    wire.body = openai_body(request, mode);
  }
  return wire;
}

ChatResponse read_reply(WireFormat format, long status, const Json& body) {
  ChatResponse response;
  // A 2xx status succeeds even when the text is absent; the content is then empty.
  if (status >= 200 && status <= 299) {
    response.success = true;
    response.content = reply_text(format, body);
    return response;
  }
  // For example, status 401 with {"error":{"message":"bad key"}} gives "API 错误 (401): bad key". A
  // body that is not an object gives the fallback text.
  const std::string message = string_or(member(member(&body, "error"), "message"), kUnknownError);
  const char* prefix = format == WireFormat::Anthropic ? "Anthropic API 错误 (" : "API 错误 (";
  response.error = prefix + std::to_string(status) + "): " + message;
  return response;
}

StreamStep read_stream_event(WireFormat format, const StreamEvent& event) {
  StreamStep step;
  // The "[DONE]" marker ends the stream only in this format. In the Anthropic format it would
  // reach the parser and fail.
  if (format == WireFormat::OpenAiCompatible && event.data == "[DONE]") {
    step.complete = true;
    return step;
  }
  Json parsed;
  // A parse failure becomes the step's error rather than an exception. The parser's text may quote
  // bytes from the data, so it is made valid UTF-8.
  try {
    parsed = Json::parse(event.data);
  } catch (const Json::parse_error& error) {
    step.error = "解析响应失败: " + to_valid_utf8(error.what());
    return step;
  }
  return format == WireFormat::Anthropic ? anthropic_stream_event(parsed) : openai_stream_event(parsed);
}

}  // namespace inkpress::ai
