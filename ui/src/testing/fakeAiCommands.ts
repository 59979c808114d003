import type {
  AiCommands,
  AiConfig,
  ChatRequest,
  ChatResponse,
  ChatStreamResult,
  KeyringAnswer,
  ProviderInfo,
} from '../services/ai/aiTypes';

/** A small catalogue in the program's shape: two OpenAI-compatible providers and one Anthropic one. */
export const FAKE_PROVIDERS: ProviderInfo[] = [
  {
    id: 'openai',
    name: 'OpenAI',
    api_format: 'openai',
    default_endpoint: 'https://openai.test/v1',
    default_model: 'gpt-4o',
    default_temperature: 0.7,
    default_max_tokens: 4096,
    models: [
      { id: 'gpt-4o', name: 'GPT-4o' },
      { id: 'gpt-4o-mini', name: 'GPT-4o Mini' },
    ],
  },
  {
    id: 'anthropic',
    name: 'Anthropic Claude',
    api_format: 'anthropic',
    default_endpoint: 'https://anthropic.test/v1',
    default_model: 'claude-sonnet-4-20250514',
    default_temperature: 0.7,
    default_max_tokens: 4096,
    models: [{ id: 'claude-sonnet-4-20250514', name: 'Claude Sonnet 4' }],
  },
  {
    id: 'custom',
    name: '自定义 (OpenAI 兼容)',
    api_format: 'openai',
    default_endpoint: 'http://127.0.0.1:11434/v1',
    default_model: 'llama3',
    default_temperature: 0.7,
    default_max_tokens: 4096,
    models: [{ id: 'llama3', name: '自定义模型' }],
  },
];

/** A streamed chat the test answers: it sends pieces of the reply, then ends the request. */
export interface HeldStream {
  request: ChatRequest;
  streamId: string;
  /** What the pieces sent so far add up to. */
  sent: string;
  resolve: (result: ChatStreamResult) => void;
  reject: (error: Error) => void;
}

/**
 * The program's AI commands for tests: streamed chats wait for the test to
 * send their pieces and end them (a stop ends one with what it sent), the
 * keyring is a map that can be made unavailable, and every call is recorded.
 */
export function createFakeAiCommands() {
  const streams: HeldStream[] = [];
  const stopped: string[] = [];
  const tested: AiConfig[] = [];
  const keyring = new Map<string, string>();
  const keyCalls: string[] = [];
  let keyringDown: string | null = null;
  let providers: ProviderInfo[] | Error = FAKE_PROVIDERS;
  let connection: ChatResponse | Error = { success: true, content: '连接成功', error: null };
  let deliver: (payload: unknown) => Promise<void> | void = () => {};

  function keyringAnswer(apiKey: string | null = null): KeyringAnswer {
    return keyringDown === null
      ? { available: true, api_key: apiKey, message: null }
      : { available: false, api_key: null, message: keyringDown };
  }

  const commands: AiCommands = {
    getProviders: async () => {
      if (providers instanceof Error) throw providers;
      return providers;
    },
    chatStream: (request, streamId) =>
      new Promise((resolve, reject) => streams.push({ request, streamId, sent: '', resolve, reject })),
    stopChat: async (streamId) => {
      stopped.push(streamId);
      const stream = streams.find((candidate) => candidate.streamId === streamId);
      stream?.resolve({ success: false, content: stream.sent, error: null, stopped: true });
    },
    testConnection: async (config) => {
      tested.push(config);
      if (connection instanceof Error) throw connection;
      return connection;
    },
    storeKey: async (provider, apiKey) => {
      keyCalls.push(`store ${provider}`);
      if (keyringDown === null) keyring.set(provider, apiKey);
      return keyringAnswer();
    },
    readKey: async (provider) => {
      keyCalls.push(`read ${provider}`);
      return keyringAnswer(keyring.get(provider) ?? null);
    },
    deleteKey: async (provider) => {
      keyCalls.push(`delete ${provider}`);
      if (keyringDown === null) keyring.delete(provider);
      return keyringAnswer();
    },
  };

  const lastStream = () => {
    const stream = streams.at(-1);
    if (!stream) throw new Error('no chat was streamed');
    return stream;
  };

  return {
    commands,
    streams,
    stopped,
    tested,
    keyring,
    keyCalls,
    lastStream,
    /** Where the pieces of a reply go: the page's listener of the delta event. */
    deliverTo(handler: (payload: unknown) => Promise<void> | void) {
      deliver = handler;
    },
    /** Sends a piece of the last stream's reply as the program does. */
    async sendPiece(delta: string, stream = lastStream()) {
      stream.sent += delta;
      await deliver({ stream_id: stream.streamId, delta });
    },
    /** Ends the last stream with its whole reply (what was sent, unless given). */
    finish(content?: string, stream = lastStream()) {
      stream.resolve({ success: true, content: content ?? stream.sent, error: null, stopped: false });
    },
    end(result: ChatStreamResult, stream = lastStream()) {
      stream.resolve(result);
    },
    failCall(message: string, stream = lastStream()) {
      stream.reject(new Error(message));
    },
    keyringUnavailable(message: string | null) {
      keyringDown = message;
    },
    providersAnswer(answer: ProviderInfo[] | Error) {
      providers = answer;
    },
    connectionAnswer(answer: ChatResponse | Error) {
      connection = answer;
    },
  };
}

export type FakeAiCommands = ReturnType<typeof createFakeAiCommands>;
