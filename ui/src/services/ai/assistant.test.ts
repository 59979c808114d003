import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { createAiSessionStore } from '../../stores/aiSessionStore';
import { createAiStore } from '../../stores/aiStore';
import { createToastStore } from '../../stores/toastStore';
import { createFakeAiCommands, FAKE_PROVIDERS } from '../../testing/fakeAiCommands';
import { createManualFrames } from '../../testing/manualFrames';
import { createApiKeys } from './apiKeys';
import { createAssistant } from './assistant';
import { enhancedPrompt, SYSTEM_PROMPT } from './prompts';

let consoleError: MockInstance<typeof console.error>;
beforeEach(() => {
  localStorage.clear();
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => consoleError.mockRestore());

const DOCUMENT = '# 标题\n\nSome text.';

function setup({ withKey = true } = {}) {
  const ai = createAiStore({ now: () => 7 });
  const session = createAiSessionStore();
  const toasts = createToastStore();
  const fake = createFakeAiCommands();
  const frames = createManualFrames();
  const keys = createApiKeys(ai, fake.commands);
  const listeners = new Map<string, (payload: unknown) => void>();
  const document = { content: DOCUMENT as string | null, selectedText: '' };
  let streams = 0;
  const assistant = createAssistant({
    ai,
    session,
    toasts,
    commands: fake.commands,
    keys,
    listen: (event, handler) => {
      listeners.set(event, handler);
      return () => listeners.delete(event);
    },
    readDocument: () => document,
    scheduleFrame: frames.schedule,
    newStreamId: () => `stream-${++streams}`,
    now: () => 7,
  });
  ai.getState().setProviders(FAKE_PROVIDERS);
  ai.getState().setActiveProvider('custom');
  if (withKey) ai.getState().saveConfig('custom', { ...ai.getState().getActiveConfig()!, apiKey: 'sk-test' });
  fake.deliverTo((payload) => listeners.get('llm:chat-delta')?.(payload));

  /** Lets the assistant reach its call to the program (it reads the keys first). */
  const reachCall = async () => {
    for (let round = 0; round < 5; round += 1) await Promise.resolve();
  };
  return {
    ai,
    session,
    toasts,
    fake,
    frames,
    document,
    assistant,
    reachCall,
    errorLine: () => session.getState().errorLine,
    messages: () => ai.getState().getActiveMessages().map(({ role, content }) => [role, content]),
    sentMessages: () => fake.lastStream().request.messages.map(({ role, content }) => [role, content]),
  };
}

describe('sending', () => {
  it('streams the reply into the panel, then keeps it in the conversation', async () => {
    const t = setup();
    const done = t.assistant.sendPrompt('  make it short  ');
    await t.reachCall();
    expect(t.ai.getState().isProcessing).toBe(true);
    const { request, streamId } = t.fake.lastStream();
    expect(streamId).toBe('stream-1');
    expect(request.systemPrompt).toBe(SYSTEM_PROMPT);
    expect(request.config).toEqual({
      provider: 'custom',
      api_key: 'sk-test',
      endpoint: 'http://127.0.0.1:11434/v1',
      model: 'llama3',
      temperature: 0.7,
      max_tokens: 4096,
    });
    expect(t.sentMessages()).toEqual([['user', `以下是当前文档内容：\n\n---\n${DOCUMENT}\n---\n\n根据以下指令处理：make it short`]]);

    await t.fake.sendPiece('Hel');
    await t.fake.sendPiece('lo');
    expect(t.session.getState().streamedText).toBe('');
    t.frames.runFrame();
    expect(t.session.getState().streamedText).toBe('Hello');
    // A piece of another request is not this reply's.
    t.fake.sendPiece('!', { ...t.fake.lastStream(), streamId: 'other' });
    t.frames.runFrame();
    expect(t.session.getState().streamedText).toBe('Hello');

    t.fake.finish('Hello');
    await done;
    expect(t.messages()).toEqual([
      ['user', expect.stringContaining('make it short')],
      ['assistant', 'Hello'],
    ]);
    expect(t.ai.getState().isProcessing).toBe(false);
    expect(t.session.getState()).toMatchObject({ streamId: null, streamedText: '', errorLine: '' });
    expect(t.frames.pending()).toBe(0);
  });

  it.each([
    ['an error status', { success: false, content: null, error: 'API 错误 (401): bad key', stopped: false }, 'API 错误 (401): bad key', null],
    ['a failure with no text', { success: false, content: null, error: null, stopped: false }, '未知错误', null],
    ['an empty reply', { success: true, content: '', error: null, stopped: false }, '未知错误', null],
    ['a failure mid-stream', { success: false, content: 'half', error: '请求失败: 连接断开', stopped: false }, '请求失败: 连接断开', 'half'],
    ['a stop', { success: false, content: 'part', error: null, stopped: true }, '', 'part'],
    ['a stop before any text', { success: false, content: '', error: null, stopped: true }, '', null],
  ])('after %s, keeps what arrived and says what failed', async (_case, result, line, reply) => {
    const t = setup();
    const done = t.assistant.sendPrompt('go');
    await t.reachCall();
    t.fake.end(result);
    await done;
    expect(t.errorLine()).toBe(line);
    expect(t.messages()).toEqual([['user', expect.any(String)], ...(reply === null ? [] : [['assistant', reply]])]);
    expect(t.ai.getState().isProcessing).toBe(false);
  });

  it('shows the failure of the call itself', async () => {
    const t = setup();
    const done = t.assistant.sendPrompt('go');
    await t.reachCall();
    t.fake.failCall('invalid URL');
    await done;
    expect(t.errorLine()).toBe('invalid URL');
    expect(t.messages()).toHaveLength(1);
  });

  it('stops the request in flight through its stream id', async () => {
    const t = setup();
    const done = t.assistant.sendPrompt('go');
    await t.reachCall();
    await t.fake.sendPiece('so far');
    await t.assistant.stop();
    await done;
    expect(t.fake.stopped).toEqual(['stream-1']);
    expect(t.messages().at(-1)).toEqual(['assistant', 'so far']);
    await t.assistant.stop();
    expect(t.fake.stopped).toEqual(['stream-1']);
  });

  it('sends nothing while a request is in flight', async () => {
    const t = setup();
    const first = t.assistant.sendPrompt('one');
    await t.reachCall();
    await t.assistant.sendPrompt('two');
    await t.assistant.runPreset('summarize');
    expect(t.fake.streams).toHaveLength(1);
    t.fake.finish('ok');
    await first;
  });

  it('puts the reply in the conversation the request was made in', async () => {
    const t = setup();
    const first = t.ai.getState().activeConversationId;
    const done = t.assistant.sendPrompt('go');
    await t.reachCall();
    t.ai.getState().createConversation();
    t.fake.finish('late reply');
    await done;
    expect(t.messages()).toEqual([]);
    t.ai.getState().switchConversation(first!);
    expect(t.messages().at(-1)).toEqual(['assistant', 'late reply']);
  });

  it.each([
    ['no catalogue entry', false, [], '请先在设置中配置 AI 模型。', false],
    ['no key (a first start)', false, FAKE_PROVIDERS, '请先在设置中填写 API Key。', true],
  ])('refuses with %s', async (_case, withKey, providers, line, dialog) => {
    const t = setup({ withKey });
    t.ai.getState().setProviders(providers);
    await t.assistant.sendPrompt('go');
    expect(t.errorLine()).toBe(line);
    expect(t.ai.getState().showSettings).toBe(dialog);
    expect(t.fake.streams).toHaveLength(0);
    expect(t.messages()).toEqual([]);
  });
});

describe('presets and prompts', () => {
  it.each([
    ['no document', null, '', '请先打开一个文档。'],
    ['an empty document', '  \n ', '', '当前文档为空。'],
  ])('refuse to run with %s', async (_case, content, selectedText, line) => {
    const t = setup();
    Object.assign(t.document, { content, selectedText });
    await t.assistant.runPreset('summarize');
    expect(t.errorLine()).toBe(line);
    expect(t.fake.streams).toHaveLength(0);
  });

  it('attach the selection in a new conversation, and send only the instruction once it has messages', async () => {
    const t = setup();
    t.document.selectedText = '这是一段中文文本。';
    let done = t.assistant.runPreset('translate');
    await t.reachCall();
    expect(t.sentMessages()).toEqual([
      ['user', '以下是文档中选中的文本（9 个字符）：\n\n---\n这是一段中文文本。\n---\n\n请将以上文档内容翻译成英文，保持原文格式和结构。'],
    ]);
    t.fake.finish('This is Chinese text.');
    await done;

    done = t.assistant.runPreset('polish');
    await t.reachCall();
    expect(t.sentMessages().at(-1)).toEqual(['user', '请润色以上文档，使其表达更流畅、专业，同时保留原意和结构。']);
    expect(t.sentMessages()).toHaveLength(3);
    t.fake.finish('ok');
    await done;

    // A typed prompt carries the text in every conversation.
    done = t.assistant.sendPrompt('再短一点');
    await t.reachCall();
    expect(t.sentMessages().at(-1)?.[1]).toMatch(/^以下是文档中选中的文本（9 个字符）：[\s\S]*根据以下指令处理：再短一点$/);
    t.fake.finish('ok');
    await done;
  });

  it('send a typed prompt as it is when there is no text, and not at all when it is blank', async () => {
    const t = setup();
    t.document.content = null;
    await t.assistant.sendPrompt('   ');
    expect(t.fake.streams).toHaveLength(0);
    const done = t.assistant.sendPrompt(' hello ');
    await t.reachCall();
    expect(t.sentMessages()).toEqual([['user', 'hello']]);
    t.fake.finish('hi');
    await done;
  });
});

describe('regenerate', () => {
  it('without a last prompt says so and sends nothing', async () => {
    const t = setup();
    await t.assistant.regenerate();
    expect(t.toasts.getState().toasts.map(({ message, type }) => [message, type])).toEqual([['没有可重新生成的提示', 'info']]);
    expect(t.fake.streams).toHaveLength(0);
  });

  it('sends the conversation with the old reply and the enhanced prompt, and keeps the conversation without the old reply', async () => {
    const t = setup();
    t.document.content = null;
    let done = t.assistant.sendPrompt('write a poem');
    await t.reachCall();
    t.fake.finish('poem 1');
    await done;

    done = t.assistant.regenerate();
    await t.reachCall();
    const enhanced = enhancedPrompt('write a poem');
    expect(t.sentMessages()).toEqual([
      ['user', 'write a poem'],
      ['assistant', 'poem 1'],
      ['user', enhanced],
    ]);
    expect(t.messages()).toEqual([
      ['user', 'write a poem'],
      ['user', enhanced],
    ]);
    t.fake.finish('poem 2');
    await done;
    expect(t.messages().at(-1)).toEqual(['assistant', 'poem 2']);

    done = t.assistant.regenerate();
    await t.reachCall();
    expect(t.sentMessages().at(-1)).toEqual(['user', enhancedPrompt(enhanced)]);
    t.fake.finish('poem 3');
    await done;
  });

  it('keeps the old reply when the settings stop it before sending', async () => {
    const t = setup();
    t.document.content = null;
    const done = t.assistant.sendPrompt('q');
    await t.reachCall();
    t.fake.finish('a');
    await done;
    t.ai.getState().deleteConfig('custom');
    await t.assistant.regenerate();
    expect(t.errorLine()).toBe('请先在设置中填写 API Key。');
    expect(t.messages()).toEqual([
      ['user', 'q'],
      ['assistant', 'a'],
    ]);
  });
});

describe('the connection test', () => {
  const form = { provider: 'custom', apiKey: 'k', endpoint: 'http://x', model: 'm', temperature: 1, maxTokens: 1024 };
  it.each([
    ['success', { success: true, content: 'pong', error: null }, { ok: true, status: '✅ 连接成功！' }],
    ['an error answer', { success: false, content: null, error: 'API 错误 (401)' }, { ok: false, status: '❌ API 错误 (401)' }],
    ['an error answer without text', { success: false, content: null, error: null }, { ok: false, status: '❌ 连接失败' }],
    ['a failed call', new Error('请求失败: refused'), { ok: false, status: '❌ 请求失败: refused' }],
  ])('%s', async (_case, answer, expected) => {
    const t = setup();
    t.fake.connectionAnswer(answer);
    expect(await t.assistant.testConnection(form)).toEqual(expected);
    expect(t.fake.tested).toEqual([{ provider: 'custom', api_key: 'k', endpoint: 'http://x', model: 'm', temperature: 1, max_tokens: 1024 }]);
  });
});

describe('the catalogue', () => {
  it('is fetched, and kept as it was when fetching fails', async () => {
    const t = setup();
    t.ai.getState().setProviders([]);
    await t.assistant.loadProviders();
    expect(t.ai.getState().providers).toEqual(FAKE_PROVIDERS);
    t.fake.providersAnswer(new Error('boom'));
    await t.assistant.loadProviders();
    expect(t.ai.getState().providers).toEqual(FAKE_PROVIDERS);
  });
});
