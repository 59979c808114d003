/*
 * Converts the AI records to and from JSON. The to_json overloads write each record under its wire
 * names and turn an absent optional text into JSON null. The Decoder specializations read
 * AiConfig, ChatMessage and ChatRequest field by field through a RecordReader and pass on its
 * failure from finish.
 */
#include "commands/ai/ai_records.hpp"

namespace inkpress::ai {
namespace {

// An empty optional becomes null rather than an empty string, so the interface can tell no content
// apart from empty content.
Json or_null(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

void to_json(Json& out, const ModelInfo& model) { out = Json{{"id", model.id}, {"name", model.name}}; }

void to_json(Json& out, const ProviderInfo& provider) {
  out = Json{{"id", provider.id},
             {"name", provider.name},
             {"api_format", provider.api_format},
             {"default_endpoint", provider.default_endpoint},
             {"default_model", provider.default_model},
             {"default_temperature", provider.default_temperature},
             {"default_max_tokens", provider.default_max_tokens},
             {"models", provider.models}};
}

void to_json(Json& out, const ChatMessage& message) {
  out = Json{{"role", message.role}, {"content", message.content}};
}

void to_json(Json& out, const ChatResponse& response) {
  out = Json{{"success", response.success}, {"content", or_null(response.content)}, {"error", or_null(response.error)}};
}

void to_json(Json& out, const ChatStreamResult& result) {
  out = Json{{"success", result.success},
             {"content", or_null(result.content)},
             {"error", or_null(result.error)},
             {"stopped", result.stopped}};
}

void to_json(Json& out, const KeyringAnswer& answer) {
  out = Json{
      {"available", answer.available}, {"api_key", or_null(answer.api_key)}, {"message", or_null(answer.message)}};
}

}  // namespace inkpress::ai

namespace inkpress::decode {

Result<ai::AiConfig> Decoder<ai::AiConfig>::read(const Json& value) {
  ai::AiConfig config;
  RecordReader in(value, "AiConfig");
  in.field("provider", config.provider);
  in.field("api_key", config.api_key);
  in.field("endpoint", config.endpoint);
  in.field("model", config.model);
  in.field("temperature", config.temperature);
  in.field("max_tokens", config.max_tokens);
  // The field calls return nothing that is checked here. Whether the record could be read is known
  // only from finish, so finish is asked before the record is returned.
  if (auto done = in.finish(); !done) return done.failure();
  return config;
}

Result<ai::ChatMessage> Decoder<ai::ChatMessage>::read(const Json& value) {
  ai::ChatMessage message;
  RecordReader in(value, "ChatMessage");
  in.field("role", message.role);
  in.field("content", message.content);
  if (auto done = in.finish(); !done) return done.failure();
  return message;
}

Result<ai::ChatRequest> Decoder<ai::ChatRequest>::read(const Json& value) {
  ai::ChatRequest request;
  RecordReader in(value, "ChatRequest");
  in.field("config", request.config);
  in.field("messages", request.messages);
  // This key is read with optional_field, unlike the others, so it may be absent. It is camelCase,
  // while the keys of AiConfig use underscores.
  in.optional_field("systemPrompt", request.system_prompt);
  if (auto done = in.finish(); !done) return done.failure();
  return request;
}

}  // namespace inkpress::decode
