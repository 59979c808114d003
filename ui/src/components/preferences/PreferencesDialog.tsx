import { useEffect, useId, type ReactNode } from 'react';
import type { PageSize } from '../../services/export/pageSetup';
import { useAiStore } from '../../stores/aiStore';
import { useFrameStore } from '../../stores/frameStore';
import { DEFAULT_SETTINGS, useSettingsStore, type OpenView, type ThemeMode } from '../../stores/settingsStore';
import { useAppServices } from '../AppServicesContext';
import { Modal } from '../Modal';
import { ChoiceSetting, SwitchSetting } from './ChoiceSetting';
import { NumberSetting } from './NumberSetting';
import './preferences.css';

/** Font families offered while typing; any other installed family can be typed. */
const FONT_SUGGESTIONS = [
  DEFAULT_SETTINGS.editor.fontFamily,
  '"Noto Sans CJK SC", "Source Han Sans SC", sans-serif',
  '"Noto Serif CJK SC", "Source Han Serif SC", serif',
  'Georgia, "Noto Serif CJK SC", serif',
  '"DejaVu Sans Mono", "Noto Sans Mono CJK SC", monospace',
];

const THEMES: { value: ThemeMode; label: string }[] = [
  { value: 'auto', label: '跟随系统' },
  { value: 'light', label: '浅色' },
  { value: 'dark', label: '深色' },
];

const OPEN_VIEWS: { value: OpenView; label: string }[] = [
  { value: 'last', label: '保持当前视图' },
  { value: 'wysiwyg', label: '所见即所得' },
  { value: 'source', label: '源码' },
  { value: 'split', label: '分屏' },
];

const TAB_SIZES = ['2', '4', '8'].map((size) => ({ value: size, label: `${size} 个空格` }));

const PAGE_SIZES: { value: PageSize; label: string }[] = [
  { value: 'A4', label: 'A4' },
  { value: 'Letter', label: 'Letter' },
];

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="preferences-section">
      <h3 className="preferences-heading">{title}</h3>
      {children}
    </section>
  );
}

/** Ctrl+, or "偏好设置" in the help menu: every setting, each applied and kept as soon as it changes. */
export function PreferencesDialog() {
  const isOpen = useFrameStore((state) => state.openDialog === 'preferences');
  const close = useFrameStore.getState().closeDialog;
  return (
    <Modal isOpen={isOpen} onClose={close} title="偏好设置" size="lg">
      {isOpen && <PreferencesFields />}
    </Modal>
  );
}

function PreferencesFields() {
  const { assistant } = useAppServices();
  const settings = useSettingsStore();
  const { editor, theme } = settings;
  const exportDefaults = settings.export;
  const providers = useAiStore((state) => state.providers);
  const activeProvider = useAiStore((state) => state.activeProvider);
  const fontId = useId();
  const fontListId = useId();

  useEffect(() => {
    if (useAiStore.getState().providers.length === 0) void assistant.loadProviders();
  }, [assistant]);

  // The stored provider stays a choice even before the catalogue has come.
  const providerChoices = providers.some((provider) => provider.id === activeProvider)
    ? providers.map((provider) => ({ value: provider.id, label: provider.name }))
    : [{ value: activeProvider, label: activeProvider }, ...providers.map((p) => ({ value: p.id, label: p.name }))];

  return (
    <div className="preferences">
      <Section title="编辑器">
        <div className="preferences-row">
          <label className="preferences-label" htmlFor={fontId}>
            字体
          </label>
          <span className="preferences-control">
            <input
              id={fontId}
              className="dialog-input"
              type="text"
              autoFocus
              list={fontListId}
              value={editor.fontFamily}
              onChange={(event) => settings.setFontFamily(event.target.value)}
              onBlur={() => {
                if (!editor.fontFamily.trim()) settings.setFontFamily(DEFAULT_SETTINGS.editor.fontFamily);
              }}
            />
            <datalist id={fontListId}>
              {FONT_SUGGESTIONS.map((family) => (
                <option key={family} value={family} />
              ))}
            </datalist>
          </span>
        </div>
        <NumberSetting label="字号" unit="px" value={editor.fontSize} min={10} max={40} step={1} onChange={settings.setFontSize} />
        <NumberSetting label="行高" value={editor.lineHeight} min={1} max={3} step={0.1} onChange={settings.setLineHeight} />
        <ChoiceSetting
          label="缩进"
          value={String(editor.tabSize)}
          choices={TAB_SIZES}
          onChange={(size) => settings.setTabSize(Number(size))}
        />
        <SwitchSetting label="显示行号" checked={editor.showLineNumbers} onChange={settings.setShowLineNumbers} />
        <SwitchSetting label="拼写检查" checked={editor.spellCheck} onChange={settings.setSpellCheck} />
        <SwitchSetting label="自动保存" checked={editor.autoSave} onChange={settings.setAutoSave} />
        <NumberSetting
          label="自动保存间隔"
          unit="秒"
          value={editor.autoSaveInterval}
          min={5}
          max={3600}
          step={5}
          onChange={settings.setAutoSaveInterval}
        />
      </Section>
      <Section title="外观">
        <ChoiceSetting label="主题" value={theme.mode} choices={THEMES} onChange={settings.setTheme} />
        <ChoiceSetting label="打开文档时的视图" value={editor.openView} choices={OPEN_VIEWS} onChange={settings.setOpenView} />
      </Section>
      <Section title="导出">
        <ChoiceSetting
          label="PDF 页面大小"
          value={exportDefaults.pdfPageSize}
          choices={PAGE_SIZES}
          onChange={(pdfPageSize) => settings.setExportSettings({ pdfPageSize })}
        />
        <NumberSetting
          label="PDF 页边距"
          unit="毫米"
          value={exportDefaults.pdfMargin}
          min={0}
          max={50}
          step={1}
          onChange={(pdfMargin) => settings.setExportSettings({ pdfMargin })}
        />
      </Section>
      <Section title="AI">
        <ChoiceSetting
          label="默认 AI 服务"
          value={activeProvider}
          choices={providerChoices}
          onChange={(provider) => useAiStore.getState().setActiveProvider(provider)}
        />
      </Section>
    </div>
  );
}
