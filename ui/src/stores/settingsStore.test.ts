import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSettingsStore, DEFAULT_SETTINGS } from './settingsStore';

/** A system colour-scheme preference that the test can switch. */
function fakeSystemScheme(prefersDark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    get matches() {
      return prefersDark;
    },
    addEventListener: (_type: string, listener: () => void) => listeners.add(listener),
  };
  vi.stubGlobal('matchMedia', () => query);
  return {
    switchTo(dark: boolean) {
      prefersDark = dark;
      listeners.forEach((listener) => listener());
    },
  };
}

const rootIsDark = () => document.documentElement.classList.contains('dark');

function storedSettings(state: unknown) {
  localStorage.setItem('settings-storage', JSON.stringify({ state, version: 0 }));
}

beforeEach(() => {
  localStorage.clear();
  document.documentElement.className = '';
});
afterEach(() => vi.unstubAllGlobals());

describe('SettingsStore stored form', () => {
  it.each([
    {
      name: 'only a font size',
      stored: { editor: { fontSize: 20 } },
      expected: { ...DEFAULT_SETTINGS, editor: { ...DEFAULT_SETTINGS.editor, fontSize: 20 } },
    },
    {
      name: 'a theme mode and a language',
      stored: { theme: { mode: 'dark' }, language: 'en-US' },
      expected: { ...DEFAULT_SETTINGS, theme: { mode: 'dark', codeTheme: 'github' }, language: 'en-US' },
    },
    {
      name: 'groups that are not objects',
      stored: { editor: null, export: 'A3' },
      expected: DEFAULT_SETTINGS,
    },
    {
      name: 'values of the wrong kind, which keep their defaults',
      stored: {
        editor: { fontSize: 'abc', autoSave: 'yes', autoSaveInterval: null, lineHeight: 2, unknown: 1 },
        theme: { mode: 'purple' },
        export: { pdfMargin: '20' },
        language: 5,
      },
      expected: { ...DEFAULT_SETTINGS, editor: { ...DEFAULT_SETTINGS.editor, lineHeight: 2 } },
    },
    {
      name: 'an opening view and a paper size, taken only when the program knows them',
      stored: { editor: { openView: 'split' }, export: { pdfPageSize: 'Letter', pdfMargin: 25 } },
      expected: {
        ...DEFAULT_SETTINGS,
        editor: { ...DEFAULT_SETTINGS.editor, openView: 'split' },
        export: { ...DEFAULT_SETTINGS.export, pdfPageSize: 'Letter', pdfMargin: 25 },
      },
    },
    {
      name: 'an opening view and a paper size the program does not know',
      stored: { editor: { openView: 'outline' }, export: { pdfPageSize: 'A3' } },
      expected: DEFAULT_SETTINGS,
    },
  ])('merges $name over the defaults key by key', ({ stored, expected }) => {
    storedSettings(stored);
    const { editor, theme, export: exportSettings, language } = createSettingsStore().getState();
    expect({ editor, theme, export: exportSettings, language }).toEqual(expected);
  });

  it('keeps the defaults when the entry is unreadable', () => {
    localStorage.setItem('settings-storage', 'not json');
    expect(createSettingsStore().getState().editor).toEqual(DEFAULT_SETTINGS.editor);
  });

  it('writes the whole settings state after each change and resets all but the language', () => {
    const store = createSettingsStore();
    store.getState().setFontSize(18);
    store.getState().setExportSettings({ pdfMargin: 10 });
    store.getState().setLanguage('en-US');
    expect(JSON.parse(localStorage.getItem('settings-storage')!)).toEqual({
      state: {
        editor: { ...DEFAULT_SETTINGS.editor, fontSize: 18 },
        theme: DEFAULT_SETTINGS.theme,
        export: { ...DEFAULT_SETTINGS.export, pdfMargin: 10 },
        language: 'en-US',
      },
      version: 0,
    });

    store.getState().resetSettings();
    expect(store.getState()).toMatchObject({ ...DEFAULT_SETTINGS, language: 'en-US' });
  });
});

describe('SettingsStore theme', () => {
  it.each([
    { mode: 'auto', systemDark: true, dark: true },
    { mode: 'auto', systemDark: false, dark: false },
    { mode: 'light', systemDark: true, dark: false },
    { mode: 'dark', systemDark: false, dark: true },
  ] as const)('initTheme with mode $mode and a dark system: $systemDark', ({ mode, systemDark, dark }) => {
    fakeSystemScheme(systemDark);
    storedSettings({ theme: { mode } });
    createSettingsStore().getState().initTheme();
    expect(rootIsDark()).toBe(dark);
  });

  it('follows the system while the mode is "auto" and stops when a mode is chosen', () => {
    const system = fakeSystemScheme(false);
    const store = createSettingsStore();
    store.getState().initTheme();
    system.switchTo(true);
    expect(rootIsDark()).toBe(true);

    store.getState().setTheme('light');
    expect(rootIsDark()).toBe(false);
    expect(store.getState().theme.mode).toBe('light');
    system.switchTo(false);
    system.switchTo(true);
    expect(rootIsDark()).toBe(false);

    store.getState().resetSettings();
    expect(rootIsDark()).toBe(true);
  });
});
