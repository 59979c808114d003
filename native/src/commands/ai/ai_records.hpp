#pragma once

// The records of the AI commands: the provider catalogue the interface shows,
// and what the chat commands take and answer. JSON keys are the wire names the
// interface sends and reads, in declaration order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/decode.hpp"
#include "lib/json.hpp"

namespace inkpress::ai {

struct ModelInfo {
  std::string id;
  std::string name;
};

struct ProviderInfo {
  std::string id;
  std::string name;
  std::string api_format;  // "openai" or "anthropic"; shown only, never used to pick the format
  std::string default_endpoint;
  std::string default_model;
  double default_temperature = 0.7;
  std::uint32_t default_max_tokens = 4096;
  std::vector<ModelInfo> models;
};

// The settings of one provider, as sent with every call.
struct AiConfig {
  std::string provider;
  std::string api_key;
  std::string endpoint;
  std::string model;
  double temperature = 0.0;
  std::uint32_t max_tokens = 0;
};

struct ChatMessage {
  std::string role;
  std::string content;
};

struct ChatRequest {
  AiConfig config;
  std::vector<ChatMessage> messages;  // oldest first
  std::optional<std::string> system_prompt;
};

// A provider's answer. `content` is set when it answered with success,
// `error` when it answered with an error status.
struct ChatResponse {
  bool success = false;
  std::optional<std::string> content;
  std::optional<std::string> error;
};

// A streamed chat's answer. `content` is the text that arrived: the whole
// reply on success, what came before a stop or a failure otherwise, and null
// when the provider answered with an error status instead of a reply.
// `error` says what failed; `stopped` is set when a stop ended the request.
struct ChatStreamResult {
  bool success = false;
  std::optional<std::string> content;
  std::optional<std::string> error;
  bool stopped = false;
};

// What the system keyring did with a provider's API key. `available` is false
// when no keyring could be used: none is running, or it refused (locked, with
// no way to ask the user to unlock it); `message` then says why, and nothing
// was stored, read or deleted. `api_key` is the key read, null when none is
// stored (and always null when storing or deleting).
struct KeyringAnswer {
  bool available = false;
  std::optional<std::string> api_key;
  std::optional<std::string> message;
};

void to_json(Json& out, const ModelInfo& model);
void to_json(Json& out, const ProviderInfo& provider);
void to_json(Json& out, const ChatMessage& message);
void to_json(Json& out, const ChatResponse& response);
void to_json(Json& out, const ChatStreamResult& result);
void to_json(Json& out, const KeyringAnswer& answer);

}  // namespace inkpress::ai

namespace inkpress::decode {

template <>
struct Decoder<ai::AiConfig> {
  static Result<ai::AiConfig> read(const Json& value);
};
template <>
struct Decoder<ai::ChatMessage> {
  static Result<ai::ChatMessage> read(const Json& value);
};
template <>
struct Decoder<ai::ChatRequest> {
  static Result<ai::ChatRequest> read(const Json& value);
};

}  // namespace inkpress::decode
