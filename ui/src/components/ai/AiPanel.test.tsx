import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { useAiStore } from '../../stores/aiStore';
import { useEditorStore } from '../../stores/editorStore';
import { useToastStore } from '../../stores/toastStore';
import { FAKE_PROVIDERS } from '../../testing/fakeAiCommands';
import { AppFrame } from '../frame/AppFrame';
import {
  buttonByText,
  click,
  inAct,
  mouseDown,
  pressKey,
  renderWithServices,
  selectInSource,
  settle,
  sourceText,
  typeInto,
} from '../testHarness';
import { draggedPanelWidth } from './AiPanelSplitter';

let consoleError: MockInstance<typeof console.error>;
let view: ReturnType<typeof renderWithServices>;

beforeEach(() => {
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  view.unmount();
  consoleError.mockRestore();
});

const DOC = '# Notes\n\nfirst line\nsecond line';

/** The frame with the AI panel shown, a document open when asked, and the custom provider set up with a key. */
async function renderPanel({ document = true, key = true } = {}) {
  // Replies are put into the source field here; the rich view's forms have tests of their own.
  view = renderWithServices(<AppFrame />, { '/w/notes.md': DOC }, () => useEditorStore.getState().setViewMode('source'));
  if (document) await view.services.documents.openFileByPath('/w/notes.md');
  if (key) {
    useAiStore.setState({ activeProvider: 'custom' });
    useAiStore.getState().saveConfig('custom', {
      provider: 'custom',
      apiKey: 'sk-test',
      endpoint: 'http://127.0.0.1:1/v1',
      model: 'llama3',
      temperature: 0.7,
      maxTokens: 4096,
    });
  }
  click(toolbarButton());
  await settle();
  return view;
}

const toolbarButton = () => view.query<HTMLButtonElement>('button[title="AI 助手"]')!;
const panel = () => view.query('.ai-panel');
const panelButton = (text: string) => buttonByText(text, panel()!);
const byTitle = (title: string) => view.query<HTMLButtonElement>(`[title="${title}"]`);
const prompt = () => view.query<HTMLTextAreaElement>('.ai-input-field')!;
const bubbles = () => [...document.querySelectorAll('.ai-message')].map((bubble) => [
  bubble.querySelector('.ai-avatar')!.textContent,
  bubble.querySelector('.ai-message-text')?.textContent ?? '',
]);
const toasts = () => useToastStore.getState().toasts.map(({ message, type }) => [message, type]);

async function replyWith(text: string) {
  await settle();
  await view.ai.sendPiece(text);
  await act(async () => view.ai.finish());
  await settle();
}

describe('showing the panel', () => {
  it('comes and goes with the tool bar button, which is highlighted meanwhile, and with its own close button', async () => {
    await renderPanel();
    expect(panel()).not.toBeNull();
    expect(toolbarButton().className).toContain('filled');
    expect(document.activeElement).toBe(prompt());
    click(byTitle('关闭 AI 面板')!);
    expect(panel()).toBeNull();
    expect(toolbarButton().className).not.toContain('filled');
  });

  it('is not shown in focus mode', async () => {
    await renderPanel();
    inAct(() => useEditorStore.getState().toggleFocusMode());
    expect(panel()).toBeNull();
  });

  it('fills the provider chooser from the catalogue and keeps its choice in the store', async () => {
    await renderPanel();
    const chooser = view.query<HTMLSelectElement>('.ai-provider-select')!;
    expect([...chooser.options].map((option) => option.textContent)).toEqual(FAKE_PROVIDERS.map((provider) => provider.name));
    expect(chooser.value).toBe('custom');
    act(() => {
      chooser.value = 'anthropic';
      chooser.dispatchEvent(new Event('change', { bubbles: true }));
    });
    expect(useAiStore.getState().activeProvider).toBe('anthropic');
    expect(byTitle('未配置 API Key，点击设置')?.textContent).toBe('⚠️');
  });

  it.each([
    ['with a document', true, ['点击上方快捷操作或输入自定义指令，', 'AI 将读取当前文档进行处理。']],
    ['without a document', false, ['请先打开一个 Markdown 文档。']],
  ])('greets %s', async (_case, document, lines) => {
    await renderPanel({ document });
    expect(view.text('.ai-empty-title')).toBe('AI 写作助手');
    expect([...panel()!.querySelectorAll('.ai-empty p')].map((line) => line.textContent)).toEqual(lines);
    const presets = [...panel()!.querySelectorAll<HTMLButtonElement>('.ai-preset')];
    expect(presets.map((button) => button.textContent)).toEqual(['📋 总结', '✨ 润色', '🌐 翻译', '📝 扩写', '📄 缩写', '💡 解释']);
    expect(presets.every((button) => button.disabled)).toBe(!document);
    expect(view.text('.ai-document-name')).toBe(document ? '📄 notes.md' : null);
  });

  it('shows the selection chip, whose clear button makes operations use the whole document again', async () => {
    await renderPanel();
    selectInSource(9, 19);
    expect(view.text('.ai-selection-chip')).toBe('📌 已选中 10 个字符');
    click(byTitle('清除选中范围，恢复全文操作')!);
    expect(view.query('.ai-selection-chip')).toBeNull();
    expect(useEditorStore.getState().selectedText).toBe('');
  });
});

describe('a request from the panel', () => {
  it('runs a preset on the selection, shows the reply growing, and stops it', async () => {
    await renderPanel();
    selectInSource(9, 19);
    click(panelButton('📋 总结'));
    await settle();
    expect(view.ai.lastStream().request.messages[0].content).toContain('以下是文档中选中的文本（10 个字符）：\n\n---\nfirst line\n---');
    expect(prompt().disabled).toBe(true);
    expect(prompt().placeholder).toBe('AI 处理中...');
    expect(view.query('.ai-typing')).not.toBeNull();
    expect([...panel()!.querySelectorAll<HTMLButtonElement>('.ai-preset')].every((button) => button.disabled)).toBe(true);

    await view.ai.sendPiece('Sum');
    inAct(() => view.frames.runFrame());
    expect(view.text('.ai-streaming')).toBe('Sum');
    await view.ai.sendPiece('mary');
    inAct(() => view.frames.runFrame());
    expect(view.text('.ai-streaming')).toBe('Summary');

    click(panelButton('⏹ 停止'));
    await settle();
    expect(view.ai.stopped).toHaveLength(1);
    expect(bubbles()).toEqual([
      ['Me', expect.stringContaining('first line')],
      ['AI', 'Summary'],
    ]);
    expect(prompt().disabled).toBe(false);
    expect(view.query('.ai-typing')).toBeNull();
  });

  it('sends the typed prompt on Enter, not on Shift+Enter, and empties the box', async () => {
    await renderPanel();
    typeInto(prompt(), 'shorter');
    pressKey({ key: 'Enter', shiftKey: true }, prompt());
    expect(view.ai.streams).toHaveLength(0);
    expect(panelButton('发送').disabled).toBe(false);
    pressKey({ key: 'Enter' }, prompt());
    await settle();
    expect(view.ai.streams).toHaveLength(1);
    expect(prompt().value).toBe('');
    await replyWith('ok');
    expect(panelButton('发送').disabled).toBe(true);
  });

  it('shows what failed in red, and opens the settings when the key is missing', async () => {
    await renderPanel({ key: false });
    click(panelButton('📋 总结'));
    await settle();
    expect(view.text('.ai-error')).toBe('请先在设置中填写 API Key。');
    expect(view.query('[role="dialog"][aria-label="AI 模型配置"]')).not.toBeNull();
  });

  it('clears the conversation and the error line with the bin', async () => {
    await renderPanel();
    typeInto(prompt(), 'q');
    pressKey({ key: 'Enter' }, prompt());
    await settle();
    await act(async () => view.ai.end({ success: false, content: null, error: 'API 错误 (500)', stopped: false }));
    await settle();
    expect(view.text('.ai-error')).toBe('API 错误 (500)');
    click(byTitle('清空当前对话')!);
    expect(view.query('.ai-error')).toBeNull();
    expect(bubbles()).toEqual([]);
    expect(byTitle('清空当前对话')).toBeNull();
  });

  it('forgets the error line and the last prompt when the panel is hidden', async () => {
    await renderPanel();
    typeInto(prompt(), 'q');
    pressKey({ key: 'Enter' }, prompt());
    await replyWith('a');
    click(toolbarButton());
    click(toolbarButton());
    await settle();
    click(panelButton('🔁 重新生成'));
    await settle();
    expect(view.ai.streams).toHaveLength(1);
    expect(toasts()).toContainEqual(['没有可重新生成的提示', 'info']);
  });
});

describe('the buttons under a reply', () => {
  async function withReply(reply: string) {
    await renderPanel();
    typeInto(prompt(), 'go');
    pressKey({ key: 'Enter' }, prompt());
    await replyWith(reply);
  }

  it('copy, replace and insert the reply in the source text', async () => {
    await withReply('NEW');
    expect(bubbles().at(-1)).toEqual(['AI', 'NEW']);
    click(panelButton('📋 复制'));
    await settle();
    expect(view.clipboard.written).toEqual(['NEW']);

    selectInSource(9, 14);
    click(panelButton('🔄 替换'));
    expect(sourceText()).toBe('# Notes\n\nNEW line\nsecond line');
    click(panelButton('⬇ 插入'));
    expect(toasts().at(-1)).toEqual(['请先在文档中选中文本，以确定插入位置', 'info']);

    selectInSource(9, 10);
    click(panelButton('⬇ 插入'));
    expect(sourceText()).toBe('# Notes\n\nNEW line\nNEW\nsecond line');
    expect(toasts().map(([message]) => message)).toEqual([
      '已复制到剪贴板',
      '已替换选中文本',
      '请先在文档中选中文本，以确定插入位置',
      '已插入到选中文本下方',
    ]);
  });

  it('regenerate sends the last prompt again with the enhancement block', async () => {
    await withReply('first');
    click(panelButton('🔁 重新生成'));
    await settle();
    const sent = view.ai.lastStream().request.messages;
    expect(sent.map((message) => message.role)).toEqual(['user', 'assistant', 'user']);
    expect(sent[2].content).toContain('【系统增强指令】');
    expect(bubbles().map(([who]) => who)).toEqual(['Me', 'Me', 'AI']);
  });

  it('are not offered under a blank reply', async () => {
    await withReply('   ');
    expect(bubbles().at(-1)).toEqual(['AI', '   ']);
    expect(panel()!.querySelector('.ai-reply-actions')).toBeNull();
  });
});

describe('the conversation menu', () => {
  const openMenu = () => click(view.query('.ai-conversation-button')!);
  const rows = () =>
    [...document.querySelectorAll('.ai-conversation-row:not(.ai-conversation-new)')].map(
      (row) => `${row.querySelector('.ai-conversation-row-title')?.textContent ?? '(editing)'} ${row.querySelector('.ai-conversation-count')!.textContent}`,
    );

  it('lists the conversations newest first with their counts, switches, and starts a new one', async () => {
    await renderPanel();
    const first = useAiStore.getState().activeConversationId!;
    inAct(() => useAiStore.getState().renameConversation(first, '旧的'));
    typeInto(prompt(), 'q');
    pressKey({ key: 'Enter' }, prompt());
    await replyWith('a');
    expect(view.text('.ai-conversation-title')).toBe('旧的');

    openMenu();
    expect(byTitle('删除')).toBeNull();
    expect(view.text('.ai-conversation-new')).toBe('+ 新建对话');
    click(view.query('.ai-conversation-new')!);
    expect(view.text('.ai-conversation-title')).toBe('新对话');
    expect(view.query('.ai-conversation-list')).toBeNull();
    openMenu();
    expect(rows()).toEqual(['新对话 0 条', '旧的 2 条']);
    click(document.querySelectorAll('.ai-conversation-row')[1]);
    expect(useAiStore.getState().activeConversationId).toBe(first);
    expect(view.query('.ai-conversation-list')).toBeNull();
  });

  it('renames on Enter or when the field is left, keeps the title on Escape or when blank', async () => {
    await renderPanel();
    openMenu();
    const rename = (draft: string, finish: (field: HTMLInputElement) => void) => {
      click(byTitle('重命名')!);
      const field = view.query<HTMLInputElement>('.ai-conversation-rename')!;
      typeInto(field, draft);
      finish(field);
    };
    rename('  Plan  ', (field) => pressKey({ key: 'Enter' }, field));
    expect(rows()).toEqual(['Plan 0 条']);
    rename('Other', (field) => pressKey({ key: 'Escape' }, field));
    expect(rows()).toEqual(['Plan 0 条']);
    rename('   ', (field) => pressKey({ key: 'Enter' }, field));
    expect(rows()).toEqual(['Plan 0 条']);
    rename('Blurred', (field) => act(() => field.blur()));
    expect(rows()).toEqual(['Blurred 0 条']);
  });

  it('deletes a conversation while more than one is left, and closes on a press outside', async () => {
    await renderPanel();
    inAct(() => useAiStore.getState().createConversation('B'));
    openMenu();
    const deletes = () => [...document.querySelectorAll<HTMLButtonElement>('[title="删除"]')];
    expect(deletes()).toHaveLength(2);
    click(deletes()[0]);
    expect(rows()).toEqual(['新对话 0 条']);
    expect(deletes()).toHaveLength(0);
    mouseDown(view.query('.source-view')!);
    expect(view.query('.ai-conversation-list')).toBeNull();
  });
});

describe('the settings dialog', () => {
  const dialog = () => view.query('[role="dialog"][aria-label="AI 模型配置"]');
  const input = (selector: string) => view.query<HTMLInputElement>(selector)!;
  const status = () => view.query('.ai-settings-status')!;
  const pill = (name: string) => buttonByText(name, view.query('.ai-provider-pills')!);

  async function openSettings(options?: Parameters<typeof renderPanel>[0]) {
    await renderPanel(options);
    click(byTitle(options?.key === false ? '未配置 API Key，点击设置' : '已配置 API Key')!);
  }

  it('shows the active provider first, and a chosen provider from its saved settings or its catalogue entry', async () => {
    await openSettings();
    expect(pill('自定义 (OpenAI 兼容)').getAttribute('aria-checked')).toBe('true');
    expect(input('.ai-key-input').value).toBe('sk-test');
    expect(input('.ai-key-input').type).toBe('password');
    expect(input('.ai-endpoint-input').value).toBe('http://127.0.0.1:1/v1');
    expect(view.text('.ai-format-strip')).toBe('API 格式：OpenAI 兼容 · 支持: OpenAI / DeepSeek / 智谱 / 通义千问 / Moonshot');
    expect(input('.ai-model-input').placeholder).toBe('输入模型名称，如 llama3');

    click(pill('Anthropic Claude'));
    expect(input('.ai-key-input').value).toBe('');
    expect(input('.ai-endpoint-input').value).toBe('https://anthropic.test/v1');
    expect(view.text('.ai-format-strip')).toBe('API 格式：Anthropic Messages API · 仅支持: Anthropic Claude');
    expect(view.query('.ai-model-input')).toBeNull();
    expect([...view.query<HTMLSelectElement>('.ai-max-tokens')!.options].map((option) => option.value)).toEqual([
      '1024', '2048', '4096', '8192', '16384', '32768',
    ]);
    expect(buttonByText('保存配置', dialog()!).disabled).toBe(true);
    expect(buttonByText('测试连接', dialog()!).disabled).toBe(true);

    click(buttonByText('👁️', dialog()!));
    expect(input('.ai-key-input').type).toBe('text');
    expect(buttonByText('🙈', dialog()!)).toBeTruthy();
  });

  it('saves into the keyring, makes the provider active, and closes 800 ms later', async () => {
    await openSettings({ key: false });
    vi.useFakeTimers();
    click(pill('Anthropic Claude'));
    typeInto(input('.ai-key-input'), 'sk-ant ');
    typeInto(input('.ai-endpoint-input'), 'http://127.0.0.1:9/v1');
    click(buttonByText('保存配置', dialog()!));
    await settle();
    expect(status().textContent).toBe('✅ 配置已保存');
    expect(status().className).toContain('success');
    expect(view.ai.keyring.get('anthropic')).toBe('sk-ant ');
    expect(useAiStore.getState()).toMatchObject({ activeProvider: 'anthropic' });
    expect(useAiStore.getState().configs.anthropic).toMatchObject({ apiKey: 'sk-ant ', endpoint: 'http://127.0.0.1:9/v1' });
    expect(localStorage.getItem('inkpress-ai')).not.toContain('sk-ant');
    act(() => vi.advanceTimersByTime(799));
    expect(dialog()).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(dialog()).toBeNull();
  });

  it('says when no keyring can keep the key, and stays open', async () => {
    await openSettings({ key: false });
    view.ai.keyringUnavailable('系统密钥环不可用: no session bus');
    typeInto(input('.ai-key-input'), 'sk-1');
    click(buttonByText('保存配置', dialog()!));
    await settle();
    expect(status().textContent).toBe('✅ 配置已保存，但 API Key 仅在本次运行期间保留');
    expect(view.text('.ai-keyring-notice')).toBe('⚠️ 系统密钥环不可用: no session bus；API Key 仅在本次运行期间保留，不会写入磁盘。');
    expect(useAiStore.getState().getActiveConfig()?.apiKey).toBe('sk-1');
  });

  it.each([
    ['success', { success: true, content: 'pong', error: null }, '✅ 连接成功！', 'success'],
    ['failure', { success: false, content: null, error: 'API 错误 (401): no' }, '❌ API 错误 (401): no', 'failure'],
  ])('tests the form as it stands: %s', async (_case, answer, text, kind) => {
    await openSettings();
    view.ai.connectionAnswer(answer);
    typeInto(input('.ai-endpoint-input'), 'http://127.0.0.1:2/v1');
    click(buttonByText('测试连接', dialog()!));
    expect(status().textContent).toBe('正在测试连接...');
    expect(buttonByText('测试中...', dialog()!).disabled).toBe(true);
    await settle();
    expect(status().textContent).toBe(text);
    expect(status().className).toContain(kind);
    expect(view.ai.tested.at(-1)?.endpoint).toBe('http://127.0.0.1:2/v1');
    typeInto(input('.ai-key-input'), 'sk-other');
    expect(status().textContent).toBe('');
  });

  it('resets the provider to its catalogue entry and forgets its key; sending then asks for one', async () => {
    await openSettings();
    click(buttonByText('重置配置', dialog()!));
    await settle();
    expect(input('.ai-key-input').value).toBe('');
    expect(input('.ai-endpoint-input').value).toBe('http://127.0.0.1:11434/v1');
    expect(view.ai.keyCalls).toContain('delete custom');
    click(buttonByText('取消', dialog()!));
    expect(dialog()).toBeNull();
    expect(useAiStore.getState().configs.custom).toBeUndefined();
    typeInto(prompt(), 'q');
    pressKey({ key: 'Enter' }, prompt());
    await settle();
    expect(view.text('.ai-error')).toBe('请先在设置中填写 API Key。');
  });

  it('shows the temperature with one decimal', async () => {
    await openSettings();
    const slider = input('.ai-temperature');
    expect(view.query('.ai-temperature')!.previousElementSibling!.textContent).toBe('温度 (0.7)');
    expect([slider.min, slider.max, slider.step]).toEqual(['0', '2', '0.1']);
    act(() => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(slider, '1');
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(slider.previousElementSibling!.textContent).toBe('温度 (1.0)');
  });
});

describe('the panel width', () => {
  it.each([
    ['follows the pointer', 700, 1000, 1000, 300],
    ['is at least 260 pixels', 900, 1000, 1000, 260],
    ['is at most 55 % of the work area, rounded down', 100, 1000, 999, 549],
  ])('%s', (_case, x, right, width, expected) => {
    expect(draggedPanelWidth(x, right, width)).toBe(expected);
  });

  it('starts at 380 pixels and changes while the splitter is dragged, with the page unselectable meanwhile', async () => {
    await renderPanel();
    const aside = panel() as HTMLElement;
    expect(aside.style.width).toBe('380px');
    const area = aside.parentElement!;
    area.getBoundingClientRect = () => ({ left: 0, right: 1000, width: 1000, top: 0, bottom: 600, height: 600, x: 0, y: 0, toJSON: () => ({}) });
    mouseDown(view.query('.ai-panel-splitter')!);
    expect(document.body.style.cursor).toBe('col-resize');
    expect(document.body.style.userSelect).toBe('none');
    act(() => {
      window.dispatchEvent(new MouseEvent('mousemove', { clientX: 600 }));
    });
    expect(aside.style.width).toBe('400px');
    act(() => {
      window.dispatchEvent(new MouseEvent('mouseup'));
      window.dispatchEvent(new MouseEvent('mousemove', { clientX: 900 }));
    });
    expect(aside.style.width).toBe('400px');
    expect(document.body.style.cursor).toBe('');
  });
});
