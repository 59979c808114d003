import type { AiStoreApi, ProviderSettings } from '../../stores/aiStore';
import type { AiCommands, KeyringAnswer } from './aiTypes';

export interface ApiKeys {
  /**
   * Reads the saved providers' keys from the keyring into memory, and moves
   * keys found in the clear in stored data into it. Runs once; later calls
   * wait for the first.
   */
  load(): Promise<void>;
  /** Saves a provider's settings; resolves to whether the keyring keeps the key (false: this run only). */
  save(settings: ProviderSettings): Promise<boolean>;
  /** Forgets a provider's settings and its key. */
  remove(provider: string): Promise<void>;
}

/**
 * The providers' API keys, kept in the system keyring: never in local
 * storage. When no keyring can be used the keys live in memory for this run
 * only, and the store says why.
 */
export function createApiKeys(ai: AiStoreApi, commands: Pick<AiCommands, 'storeKey' | 'readKey' | 'deleteKey'>): ApiKeys {
  let loading: Promise<void> | null = null;

  /** A call that could not be made counts as a keyring that cannot be used, for the same reason. */
  async function ask(call: () => Promise<KeyringAnswer>): Promise<KeyringAnswer> {
    try {
      return await call();
    } catch (error) {
      return { available: false, api_key: null, message: error instanceof Error ? error.message : String(error) };
    }
  }

  /** Notes whether the keyring could be used; yields the same. */
  function noted(answer: KeyringAnswer): boolean {
    ai.getState().setKeyringUnavailable(answer.available ? null : (answer.message ?? '系统密钥环不可用'));
    return answer.available;
  }

  async function loadOne(provider: string): Promise<void> {
    const inTheClear = ai.getState().keysInTheClear[provider];
    if (inTheClear !== undefined) {
      if (noted(await ask(() => commands.storeKey(provider, inTheClear)))) ai.getState().forgetKeyInTheClear(provider);
      return;
    }
    const answer = await ask(() => commands.readKey(provider));
    if (noted(answer) && answer.api_key !== null && answer.api_key !== '') ai.getState().restoreKey(provider, answer.api_key);
  }

  return {
    load() {
      loading ??= (async () => {
        // One after the other: a keyring that is not running is started by the first request.
        for (const provider of Object.keys(ai.getState().configs)) await loadOne(provider);
      })();
      return loading;
    },

    async save(settings) {
      ai.getState().saveConfig(settings.provider, settings);
      return noted(await ask(() => commands.storeKey(settings.provider, settings.apiKey)));
    },

    async remove(provider) {
      ai.getState().deleteConfig(provider);
      noted(await ask(() => commands.deleteKey(provider)));
    },
  };
}
