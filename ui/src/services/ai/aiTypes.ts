// The records the AI commands of the program take and answer. Keys inside
// records are the program's own snake_case names.

export interface ModelInfo {
  id: string;
  name: string;
}

/** One entry of the program's provider catalogue. */
export interface ProviderInfo {
  id: string;
  name: string;
  /** "openai" or "anthropic"; shown only. */
  api_format: string;
  default_endpoint: string;
  default_model: string;
  default_temperature: number;
  default_max_tokens: number;
  models: ModelInfo[];
}

/** The settings of one provider as sent with every call. */
export interface AiConfig {
  provider: string;
  api_key: string;
  endpoint: string;
  model: string;
  temperature: number;
  max_tokens: number;
}

export type ChatRole = 'user' | 'assistant' | 'system';

export interface ChatMessage {
  role: ChatRole;
  content: string;
}

export interface ChatRequest {
  config: AiConfig;
  messages: ChatMessage[];
  systemPrompt?: string | null;
}

/** A provider's whole answer: `content` on success, `error` when it answered with an error status. */
export interface ChatResponse {
  success: boolean;
  content: string | null;
  error: string | null;
}

/**
 * A streamed chat's answer: the whole reply on success; what arrived before
 * a stop (`stopped`) or before a failure (`error`); `content` null when the
 * provider answered with an error status instead of a reply.
 */
export interface ChatStreamResult {
  success: boolean;
  content: string | null;
  error: string | null;
  stopped: boolean;
}

/** What the system keyring did with a key; `available` false means no keyring could be used, `message` says why. */
export interface KeyringAnswer {
  available: boolean;
  api_key: string | null;
  message: string | null;
}

/** A piece of a streamed reply, sent as the event `CHAT_DELTA_EVENT`. */
export interface ChatDelta {
  stream_id: string;
  delta: string;
}

export const CHAT_DELTA_EVENT = 'llm:chat-delta';

/** The program's AI commands, as the assistant uses them. A failed call rejects with the program's error text. */
export interface AiCommands {
  getProviders(): Promise<ProviderInfo[]>;
  /** Sends the conversation; pieces of the reply arrive as `CHAT_DELTA_EVENT` with this `streamId`. */
  chatStream(request: ChatRequest, streamId: string): Promise<ChatStreamResult>;
  stopChat(streamId: string): Promise<void>;
  testConnection(config: AiConfig): Promise<ChatResponse>;
  storeKey(provider: string, apiKey: string): Promise<KeyringAnswer>;
  readKey(provider: string): Promise<KeyringAnswer>;
  deleteKey(provider: string): Promise<KeyringAnswer>;
}
