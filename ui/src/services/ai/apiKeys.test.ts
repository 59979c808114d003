import { beforeEach, describe, expect, it } from 'vitest';
import { createAiStore } from '../../stores/aiStore';
import { createFakeAiCommands } from '../../testing/fakeAiCommands';
import { createApiKeys } from './apiKeys';
import type { ProviderSettings } from './providerSettings';

const KEY = 'inkpress-ai';

const settings = (provider: string, apiKey: string): ProviderSettings => ({
  provider,
  apiKey,
  endpoint: 'http://127.0.0.1:1/v1',
  model: 'm',
  temperature: 0.7,
  maxTokens: 4096,
});

function setup() {
  const ai = createAiStore();
  const fake = createFakeAiCommands();
  return { ai, fake, keys: createApiKeys(ai, fake.commands) };
}

beforeEach(() => localStorage.clear());

describe('API keys', () => {
  it('go to the keyring on save and come back from it on the next start, never into local storage', async () => {
    const first = setup();
    expect(await first.keys.save(settings('custom', ' sk-typed '))).toBe(true);
    expect(first.fake.keyring.get('custom')).toBe(' sk-typed ');
    expect(first.ai.getState().configs.custom.apiKey).toBe(' sk-typed ');
    expect(localStorage.getItem(KEY)).not.toContain('sk-typed');

    // A restart: the same local storage, the same keyring.
    const ai = createAiStore();
    expect(ai.getState().configs.custom.apiKey).toBe('');
    const keys = createApiKeys(ai, first.fake.commands);
    await Promise.all([keys.load(), keys.load()]);
    expect(ai.getState().configs.custom.apiKey).toBe(' sk-typed ');
    expect(first.fake.keyCalls.filter((call) => call === 'read custom')).toHaveLength(1);
    expect(ai.getState().keyringUnavailable).toBeNull();
  });

  it('are read only for providers with saved settings', async () => {
    const { ai, fake, keys } = setup();
    fake.keyring.set('openai', 'sk-orphan');
    await keys.load();
    expect(fake.keyCalls).toEqual([]);
    expect(ai.getState().configs).toEqual({});
  });

  it('leave the keyring with the settings on reset', async () => {
    const { ai, fake, keys } = setup();
    await keys.save(settings('openai', 'sk-1'));
    await keys.remove('openai');
    expect(fake.keyring.has('openai')).toBe(false);
    expect(ai.getState().configs.openai).toBeUndefined();
  });

  it.each([
    ['the keyring says it cannot be used', (fake: ReturnType<typeof createFakeAiCommands>) => fake.keyringUnavailable('系统密钥环不可用: no bus')],
    [
      'the call itself fails',
      (fake: ReturnType<typeof createFakeAiCommands>) => {
        fake.commands.storeKey = async () => {
          throw new Error('系统密钥环不可用: no bus');
        };
      },
    ],
  ])('stay in memory for this run when %s, and the store says why', async (_case, breakKeyring) => {
    const { ai, fake, keys } = setup();
    breakKeyring(fake);
    expect(await keys.save(settings('openai', 'sk-session'))).toBe(false);
    expect(ai.getState().keyringUnavailable).toBe('系统密钥环不可用: no bus');
    expect(ai.getState().getActiveConfig()?.apiKey).toBe('sk-session');
    expect(localStorage.getItem(KEY)).not.toContain('sk-session');
  });

  it('found in the clear in stored data move into the keyring, and stay stored until one takes them', async () => {
    localStorage.setItem(KEY, JSON.stringify({ state: { configs: { openai: settings('openai', 'sk-clear') } }, version: 0 }));
    const down = setup();
    down.fake.keyringUnavailable('系统密钥环不可用');
    await down.keys.load();
    expect(localStorage.getItem(KEY)).toContain('sk-clear');
    expect(down.ai.getState().getActiveConfig()?.apiKey).toBe('sk-clear');

    const up = setup();
    await up.keys.load();
    expect(up.fake.keyring.get('openai')).toBe('sk-clear');
    expect(localStorage.getItem(KEY)).not.toContain('sk-clear');
    expect(up.ai.getState().configs.openai.apiKey).toBe('sk-clear');
  });
});
