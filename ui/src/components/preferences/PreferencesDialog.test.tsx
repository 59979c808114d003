import { afterEach, describe, expect, it, vi } from 'vitest';
import { useAiStore } from '../../stores/aiStore';
import { useEditorStore } from '../../stores/editorStore';
import { useSettingsStore } from '../../stores/settingsStore';
import { STORAGE_KEYS } from '../../stores/storageKeys';
import { AppFrame } from '../frame/AppFrame';
import { buttonByText, click, inAct, menuItem, mouseDown, pressKey, renderWithServices, settle } from '../testHarness';

let frame: ReturnType<typeof renderWithServices>;
afterEach(() => frame.unmount());

function field<E extends HTMLElement = HTMLInputElement>(label: string): E {
  const caption = [...document.querySelectorAll('.preferences-label')].find((node) => node.textContent === label);
  const control = caption && document.getElementById(caption.getAttribute('for') ?? '');
  if (!control) throw new Error(`no field "${label}"`);
  return control as E;
}

function choose(label: string, value: string) {
  const select = field<HTMLSelectElement>(label);
  inAct(() => {
    select.value = value;
    select.dispatchEvent(new Event('change', { bubbles: true }));
  });
}

/** Types into a field the way React sees a user's input (number fields have no selection to place). */
function typeInto(input: HTMLInputElement, text: string) {
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  inAct(() => {
    setValue.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

const stored = () => JSON.parse(localStorage.getItem(STORAGE_KEYS.settingsStore) ?? '{}').state;

async function openPreferences() {
  pressKey({ key: ',', code: 'Comma', ctrlKey: true });
  await settle();
}

describe('PreferencesDialog', () => {
  it('opens on Ctrl+, and from the help menu, with the focus on its first field', async () => {
    frame = renderWithServices(<AppFrame />);
    await openPreferences();
    expect(document.querySelector('[role="dialog"]')?.getAttribute('aria-label')).toBe('偏好设置');
    expect(document.activeElement).toBe(field('字体'));
    pressKey({ key: 'Escape' });
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    click(buttonByText('❓帮助 ▼'));
    mouseDown(menuItem('偏好设置'));
    expect(document.querySelector('[role="dialog"]')?.getAttribute('aria-label')).toBe('偏好设置');
  });

  it('applies and keeps each setting as it changes', async () => {
    frame = renderWithServices(<AppFrame />);
    await openPreferences();
    typeInto(field('字体'), 'Georgia, serif');
    typeInto(field('字号'), '21');
    typeInto(field('行高'), '2.2');
    click(field('显示行号'));
    click(field('拼写检查'));
    click(field('自动保存'));
    typeInto(field('自动保存间隔'), '90');
    choose('缩进', '4');
    choose('主题', 'dark');
    choose('打开文档时的视图', 'source');
    choose('PDF 页面大小', 'Letter');
    typeInto(field('PDF 页边距'), '25');
    const expected = {
      editor: {
        fontFamily: 'Georgia, serif',
        fontSize: 21,
        lineHeight: 2.2,
        showLineNumbers: false,
        spellCheck: true,
        autoSave: false,
        autoSaveInterval: 90,
        tabSize: 4,
        openView: 'source',
      },
      theme: { mode: 'dark' },
      export: { pdfPageSize: 'Letter', pdfMargin: 25 },
    };
    expect(useSettingsStore.getState()).toMatchObject(expected);
    expect(stored()).toMatchObject(expected);
    expect(document.documentElement.classList.contains('dark')).toBe(true);
  });

  it('takes a number only once it is one within bounds, and shows the value in force on leaving', async () => {
    frame = renderWithServices(<AppFrame />);
    await openPreferences();
    const size = field('字号');
    for (const typed of ['1', '', '400', 'x']) {
      typeInto(size, typed);
      expect(useSettingsStore.getState().editor.fontSize).toBe(16);
    }
    inAct(() => size.dispatchEvent(new FocusEvent('focusout', { bubbles: true })));
    expect(size.value).toBe('16');
    typeInto(size, '18');
    expect(useSettingsStore.getState().editor.fontSize).toBe(18);
  });

  it('shows a document opened or created in the chosen view; "保持当前视图" leaves the view alone', async () => {
    frame = renderWithServices(<AppFrame />);
    inAct(() => useEditorStore.getState().setViewMode('split'));
    inAct(() => frame.services.documents.newFile());
    expect(useEditorStore.getState().viewMode).toBe('split');
    await openPreferences();
    choose('打开文档时的视图', 'wysiwyg');
    inAct(() => frame.services.documents.newFile());
    expect(useEditorStore.getState().viewMode).toBe('wysiwyg');
  });

  it('offers the providers of the catalogue as the default AI service', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    frame = renderWithServices(<AppFrame />);
    await openPreferences();
    await settle();
    const options = [...field<HTMLSelectElement>('默认 AI 服务').options].map((option) => option.value);
    expect(options).toContain('anthropic');
    choose('默认 AI 服务', 'anthropic');
    expect(useAiStore.getState().activeProvider).toBe('anthropic');
  });
});
