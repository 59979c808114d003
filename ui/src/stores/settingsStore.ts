import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { applyThemeMode, followSystemColorScheme, type ThemeMode } from '../services/theme';
import { PRINT_MARGIN_MM, type PageSize } from '../services/export/pageSetup';
import type { ViewMode } from './editorStore';
import { STORAGE_KEYS } from './storageKeys';
import { isRecord, layFitting, oneOf } from './storedShape';

export type { ThemeMode };

/** The view a document opened or created is shown in; "last" keeps the view the window has. */
export type OpenView = 'last' | ViewMode;

export interface EditorSettings {
  fontSize: number;
  fontFamily: string;
  lineHeight: number;
  tabSize: number;
  autoSave: boolean;
  /** Seconds. */
  autoSaveInterval: number;
  spellCheck: boolean;
  showLineNumbers: boolean;
  openView: OpenView;
}

export interface ThemeSettings {
  mode: ThemeMode;
  codeTheme: string;
}

export interface ExportSettings {
  pdfPageSize: PageSize;
  /** Millimetres on every side of a printed page. */
  pdfMargin: number;
  imageQuality: number;
}

export interface SettingsState {
  editor: EditorSettings;
  theme: ThemeSettings;
  export: ExportSettings;
  language: string;
}

export interface SettingsActions {
  initTheme: () => void;
  setTheme: (mode: ThemeMode) => void;
  setFontSize: (fontSize: number) => void;
  setFontFamily: (fontFamily: string) => void;
  setLineHeight: (lineHeight: number) => void;
  setTabSize: (tabSize: number) => void;
  setAutoSave: (autoSave: boolean) => void;
  setAutoSaveInterval: (seconds: number) => void;
  setSpellCheck: (spellCheck: boolean) => void;
  setShowLineNumbers: (showLineNumbers: boolean) => void;
  setOpenView: (openView: OpenView) => void;
  setCodeTheme: (codeTheme: string) => void;
  setLanguage: (language: string) => void;
  setExportSettings: (fields: Partial<ExportSettings>) => void;
  resetSettings: () => void;
}

export type SettingsStore = SettingsState & SettingsActions;

export const DEFAULT_SETTINGS: SettingsState = {
  editor: {
    fontSize: 16,
    fontFamily: '-apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif',
    lineHeight: 1.8,
    tabSize: 2,
    autoSave: true,
    autoSaveInterval: 30,
    spellCheck: false,
    showLineNumbers: true,
    openView: 'last',
  },
  theme: { mode: 'auto', codeTheme: 'github' },
  export: { pdfPageSize: 'A4', pdfMargin: PRINT_MARGIN_MM, imageQuality: 90 },
  language: 'zh-CN',
};

/**
 * Lays stored settings over the current ones group by group, key by key, so a
 * setting added in a later version keeps its default; a stored value of the
 * wrong kind (a text for a size, an unknown theme) is dropped the same way.
 */
export function mergeStoredSettings<S extends SettingsState>(stored: unknown, current: S): S {
  if (!isRecord(stored)) return current;
  return {
    ...current,
    editor: layFitting(stored.editor, current.editor, { openView: oneOf('last', 'wysiwyg', 'source', 'split') }),
    theme: layFitting(stored.theme, current.theme, { mode: oneOf('auto', 'light', 'dark') }),
    export: layFitting(stored.export, current.export, { pdfPageSize: oneOf('A4', 'Letter') }),
    language: layFitting(stored, { language: current.language }).language,
  };
}

export function createSettingsStore() {
  let followingSystem = false;
  return create<SettingsStore>()(
    persist(
      (set, get) => {
        const setEditor = (fields: Partial<EditorSettings>) =>
          set((state) => ({ editor: { ...state.editor, ...fields } }));
        return {
          ...DEFAULT_SETTINGS,

          initTheme: () => {
            applyThemeMode(get().theme.mode);
            if (!followingSystem) {
              followingSystem = true;
              followSystemColorScheme(() => get().theme.mode);
            }
          },
          setTheme: (mode) => {
            set((state) => ({ theme: { ...state.theme, mode } }));
            applyThemeMode(mode);
          },

          setFontSize: (fontSize) => setEditor({ fontSize }),
          setFontFamily: (fontFamily) => setEditor({ fontFamily }),
          setLineHeight: (lineHeight) => setEditor({ lineHeight }),
          setTabSize: (tabSize) => setEditor({ tabSize }),
          setAutoSave: (autoSave) => setEditor({ autoSave }),
          setAutoSaveInterval: (autoSaveInterval) => setEditor({ autoSaveInterval }),
          setSpellCheck: (spellCheck) => setEditor({ spellCheck }),
          setShowLineNumbers: (showLineNumbers) => setEditor({ showLineNumbers }),
          setOpenView: (openView) => setEditor({ openView }),
          setCodeTheme: (codeTheme) => set((state) => ({ theme: { ...state.theme, codeTheme } })),
          setLanguage: (language) => set({ language }),
          setExportSettings: (fields) => set((state) => ({ export: { ...state.export, ...fields } })),
          resetSettings: () => {
            set({ editor: DEFAULT_SETTINGS.editor, theme: DEFAULT_SETTINGS.theme, export: DEFAULT_SETTINGS.export });
            // The page must not keep showing the theme that was just reset.
            applyThemeMode(DEFAULT_SETTINGS.theme.mode);
          },
        };
      },
      {
        name: STORAGE_KEYS.settingsStore,
        partialize: ({ editor, theme, export: exportSettings, language }) => ({
          editor,
          theme,
          export: exportSettings,
          language,
        }),
        merge: mergeStoredSettings,
      },
    ),
  );
}

export const useSettingsStore = createSettingsStore();
