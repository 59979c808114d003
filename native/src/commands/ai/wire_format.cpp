#include "commands/ai/wire_format.hpp"

#include <string>

namespace inkpress::ai {
namespace {

constexpr const char* kAnthropicVersion = "2023-06-01";
constexpr const char* kUnknownError = "未知错误";

bool has_system_prompt(const ChatRequest& request) { return request.system_prompt && !request.system_prompt->empty(); }

// In both bodies a temperature that is not finite goes out as null: JSON has no
// NaN, and the writer puts null in its place.
Json openai_body(const ChatRequest& request) {
  Json messages = Json::array();
  if (has_system_prompt(request)) messages.push_back(ChatMessage{"system", *request.system_prompt});
  for (const auto& message : request.messages) messages.push_back(message);
  return Json{{"model", request.config.model},
              {"messages", std::move(messages)},
              {"temperature", request.config.temperature},
              {"max_tokens", request.config.max_tokens},
              {"stream", false}};
}

Json anthropic_body(const ChatRequest& request) {
  Json body{{"model", request.config.model},
            {"max_tokens", request.config.max_tokens},
            {"temperature", request.config.temperature},
            {"messages", request.messages}};
  if (has_system_prompt(request)) body["system"] = *request.system_prompt;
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

std::string reply_text(WireFormat format, const Json& body) {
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

WireRequest build_request(const ChatRequest& request, WireFormat format) {
  const AiConfig& config = request.config;
  WireRequest wire;
  wire.url = chat_url(config.endpoint, format);
  if (format == WireFormat::Anthropic) {
    wire.headers = {
        {"x-api-key", config.api_key}, {"anthropic-version", kAnthropicVersion}, {"Content-Type", "application/json"}};
    wire.body = anthropic_body(request);
  } else {
    wire.headers = {{"Authorization", "Bearer " + config.api_key}, {"Content-Type", "application/json"}};
    wire.body = openai_body(request);
  }
  return wire;
}

ChatResponse read_reply(WireFormat format, long status, const Json& body) {
  ChatResponse response;
  if (status >= 200 && status <= 299) {
    response.success = true;
    response.content = reply_text(format, body);
    return response;
  }
  const std::string message = string_or(member(member(&body, "error"), "message"), kUnknownError);
  const char* prefix = format == WireFormat::Anthropic ? "Anthropic API 错误 (" : "API 错误 (";
  response.error = prefix + std::to_string(status) + "): " + message;
  return response;
}

}  // namespace inkpress::ai
