import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProviderSettings } from '../services/ai/providerSettings';
import { FAKE_PROVIDERS } from '../testing/fakeAiCommands';
import { assistantMessage, createAiStore, userMessage, type Conversation } from './aiStore';

const KEY = 'inkpress-ai';

let clock = 1000;
const now = () => clock;

beforeEach(() => {
  localStorage.clear();
  clock = 1000;
});

const stored = () => JSON.parse(localStorage.getItem(KEY) ?? 'null');

const settings = (provider: string, apiKey: string): ProviderSettings => ({
  provider,
  apiKey,
  endpoint: `https://${provider}.test`,
  model: 'm',
  temperature: 0.3,
  maxTokens: 2048,
});

const conversation = (id: string, title = '新对话', messages = 0): Conversation => ({
  id,
  title,
  messages: Array.from({ length: messages }, (_, index) => userMessage(`m${index}`, index)),
  createdAt: 1,
  updatedAt: 1,
});

describe('a first start', () => {
  it('has one empty conversation, active, titled "新对话", and the provider "openai"', () => {
    const store = createAiStore({ now });
    const state = store.getState();
    expect(state.conversations).toHaveLength(1);
    expect(state.conversations[0]).toMatchObject({ title: '新对话', messages: [], createdAt: 1000, updatedAt: 1000 });
    expect(state.conversations[0].id).toMatch(/^conv_1000_[0-9a-z]{6}$/);
    expect(state.activeConversationId).toBe(state.conversations[0].id);
    expect(state.activeProvider).toBe('openai');
    expect(state.panelVisible).toBe(false);
  });
});

describe('conversations', () => {
  it('are created active, switched, renamed and cleared, each change refreshing only its own time', () => {
    const store = createAiStore({ now });
    const first = store.getState().activeConversationId!;
    clock = 2000;
    const second = store.getState().createConversation('草稿');
    expect(store.getState().activeConversationId).toBe(second);
    expect(store.getState().conversations.map((c) => c.title)).toEqual(['新对话', '草稿']);

    clock = 3000;
    store.getState().addMessage(userMessage('hi', 3000));
    store.getState().addMessage(assistantMessage('hello', 3001));
    expect(store.getState().getActiveMessages().map((m) => [m.id, m.role])).toEqual([
      ['msg_3000', 'user'],
      ['msg_3001_ai', 'assistant'],
    ]);

    clock = 4000;
    store.getState().addMessage(assistantMessage('late', 4000), first);
    store.getState().switchConversation(first);
    expect(store.getState().getActiveMessages().map((m) => m.content)).toEqual(['late']);
    store.getState().renameConversation(second, '改名');
    const byId = (id: string) => store.getState().conversations.find((c) => c.id === id)!;
    expect(byId(second)).toMatchObject({ title: '改名', updatedAt: 4000, createdAt: 2000 });

    clock = 5000;
    store.getState().switchConversation(second);
    store.getState().clearMessages();
    expect(byId(second)).toMatchObject({ title: '新对话', messages: [], updatedAt: 5000 });
    expect(byId(first).updatedAt).toBe(4000);
  });

  it.each([
    ['the active one: the last remaining becomes active', 'b', ['a', 'c'], 'c'],
    ['the last one while active', 'c', ['a', 'b'], 'b'],
    ['one that is not active: the active stays', 'a', ['b', 'c'], 'c'],
  ])('deleting %s', (_case, removed, left, active) => {
    const store = createAiStore({ now });
    store.setState({ conversations: ['a', 'b', 'c'].map((id) => conversation(id)), activeConversationId: removed === 'a' ? 'c' : removed });
    store.getState().deleteConversation(removed);
    expect(store.getState().conversations.map((c) => c.id)).toEqual(left);
    expect(store.getState().activeConversationId).toBe(active);
  });

  it('leaves none active when the only one goes', () => {
    const store = createAiStore({ now });
    store.getState().deleteConversation(store.getState().activeConversationId!);
    expect(store.getState()).toMatchObject({ conversations: [], activeConversationId: null });
    expect(store.getState().getActiveMessages()).toEqual([]);
  });

  it('drops the last message only when it is a reply', () => {
    const store = createAiStore({ now });
    store.getState().addMessage(userMessage('q', 1));
    store.getState().removeLastAssistantMessage();
    expect(store.getState().getActiveMessages()).toHaveLength(1);
    store.getState().addMessage(assistantMessage('a', 2));
    store.getState().removeLastAssistantMessage();
    expect(store.getState().getActiveMessages().map((m) => m.content)).toEqual(['q']);
  });
});

describe('the active configuration', () => {
  it.each([
    ['saved settings with a key', { openai: settings('openai', 'sk-1') }, FAKE_PROVIDERS, settings('openai', 'sk-1')],
    [
      'saved settings without a key: the catalogue entry',
      { openai: settings('openai', '') },
      FAKE_PROVIDERS,
      { provider: 'openai', apiKey: '', endpoint: 'https://openai.test/v1', model: 'gpt-4o', temperature: 0.7, maxTokens: 4096 },
    ],
    ['nothing saved and no catalogue', {}, [], null],
    ['saved settings without a key and no catalogue', { openai: settings('openai', '') }, [], null],
  ])('%s', (_case, configs, providers, expected) => {
    const store = createAiStore({ now });
    store.setState({ configs, providers });
    expect(store.getState().getActiveConfig()).toEqual(expected);
  });
});

describe('what is kept in local storage', () => {
  it('is the settings without their keys, the provider and the conversations, in a version 0 envelope', () => {
    const store = createAiStore({ now });
    store.getState().setActiveProvider('custom');
    store.getState().saveConfig('custom', settings('custom', 'sk-secret'));
    store.getState().addMessage(userMessage('question', 5));
    store.getState().setPanelVisible(true);
    store.getState().setShowSettings(true);
    store.getState().setIsProcessing(true);

    const envelope = stored();
    expect(envelope.version).toBe(0);
    expect(Object.keys(envelope.state).sort()).toEqual(['activeConversationId', 'activeProvider', 'configs', 'conversations']);
    expect(envelope.state.configs.custom).toEqual({ ...settings('custom', ''), apiKey: '' });
    expect(envelope.state.activeProvider).toBe('custom');
    expect(envelope.state.conversations[0].messages[0].content).toBe('question');
    expect(localStorage.getItem(KEY)).not.toContain('sk-secret');
    // The key itself stays in memory for this run.
    expect(store.getState().configs.custom.apiKey).toBe('sk-secret');
  });

  it.each([
    ['an unknown active id', ['a', 'b'], 'gone', 'b'],
    ['no active id', ['a', 'b'], null, 'b'],
    ['a known active id', ['a', 'b'], 'a', 'a'],
    ['no conversations', [], 'gone', null],
  ])('after loading %s, the active conversation is sound, the panel and dialog closed', (_case, ids, active, expected) => {
    localStorage.setItem(
      KEY,
      JSON.stringify({ state: { conversations: ids.map((id) => conversation(id)), activeConversationId: active }, version: 0 }),
    );
    const store = createAiStore({ now });
    expect(store.getState()).toMatchObject({ activeConversationId: expected, panelVisible: false, showSettings: false });
    expect(store.getState().conversations.map((c) => c.id)).toEqual(ids);
  });

  it('ignores stored fields of the wrong kind', () => {
    localStorage.setItem(KEY, JSON.stringify({ state: { conversations: 'x', activeProvider: 3, configs: [] }, version: 0 }));
    const store = createAiStore({ now });
    expect(store.getState().conversations).toHaveLength(1);
    expect(store.getState().activeProvider).toBe('openai');
    expect(store.getState().configs).toEqual({});
  });

  it('keeps a key found in the clear until the keyring takes it, then stores it no more', () => {
    localStorage.setItem(KEY, JSON.stringify({ state: { configs: { openai: settings('openai', 'sk-old') } }, version: 0 }));
    const store = createAiStore({ now });
    expect(store.getState().keysInTheClear).toEqual({ openai: 'sk-old' });
    expect(store.getState().getActiveConfig()?.apiKey).toBe('sk-old');
    store.getState().setActiveProvider('openai');
    expect(localStorage.getItem(KEY)).toContain('sk-old');

    store.getState().forgetKeyInTheClear('openai');
    expect(localStorage.getItem(KEY)).not.toContain('sk-old');
    expect(store.getState().configs.openai.apiKey).toBe('sk-old');
  });

  it('reports a write the storage refuses once per run of failures, and the store still changes', () => {
    const onStorageError = vi.fn();
    const store = createAiStore({ now, onStorageError });
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota exceeded', 'QuotaExceededError');
    });
    try {
      store.getState().addMessage(userMessage('a', 1));
      store.getState().addMessage(userMessage('b', 2));
    } finally {
      setItem.mockRestore();
    }
    expect(onStorageError).toHaveBeenCalledTimes(1);
    expect(store.getState().getActiveMessages()).toHaveLength(2);
    store.getState().addMessage(userMessage('c', 3));
    expect(stored().state.conversations[0].messages).toHaveLength(3);
  });
});
