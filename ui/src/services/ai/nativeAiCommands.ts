import { invoke } from '../native';
import type { AiCommands } from './aiTypes';

export const nativeAiCommands: AiCommands = {
  getProviders: () => invoke('llm_get_providers'),
  chatStream: (request, streamId) => invoke('llm_chat_stream', { request, streamId }),
  stopChat: async (streamId) => {
    await invoke<null>('llm_chat_stop', { streamId });
  },
  testConnection: (config) => invoke('llm_test_connection', { config }),
  storeKey: (provider, apiKey) => invoke('llm_key_store', { provider, apiKey }),
  readKey: (provider) => invoke('llm_key_read', { provider }),
  deleteKey: (provider) => invoke('llm_key_delete', { provider }),
};
