import { useRef } from 'react';
import { SHORTCUTS, formatChord } from '../../actions/shortcuts';
import type { ActionName } from '../../actions/types';
import { useAiStore } from '../../stores/aiStore';
import { useEditorStore, type ViewMode } from '../../stores/editorStore';
import { useFrameStore, type MenuName } from '../../stores/frameStore';
import { useRunAction } from '../AppServicesContext';
import { ExportMenu } from '../export/ExportMenu';
import { EditMenu } from '../menus/EditMenu';
import { HelpMenu } from '../menus/HelpMenu';
import { ParagraphMenu } from '../menus/ParagraphMenu';
import { ToolbarButton } from './ToolbarButton';

const withChord = (label: string, chord: string) => `${label} (${formatChord(chord)})`;

const VIEW_MODES: { mode: ViewMode; label: string; title: string; action: ActionName }[] = [
  { mode: 'wysiwyg', label: '编辑', title: '所见即所得编辑模式', action: 'viewWysiwyg' },
  { mode: 'source', label: '源码', title: '源码编辑模式', action: 'viewSource' },
  { mode: 'split', label: '分屏', title: '分屏模式', action: 'viewSplit' },
];

function Separator() {
  return <div className="toolbar-separator" role="separator" aria-orientation="vertical" />;
}

export function Toolbar() {
  const run = useRunAction();
  const hasDocument = useEditorStore((state) => state.files.some((file) => file.id === state.activeFileId));
  const sidebarVisible = useEditorStore((state) => state.sidebarVisible);
  const zoom = useEditorStore((state) => state.zoom);
  const viewMode = useEditorStore((state) => state.viewMode);
  const aiVisible = useAiStore((state) => state.panelVisible);
  const openMenu = useFrameStore((state) => state.openMenu);
  const toggleMenu = useFrameStore((state) => state.toggleMenu);
  const closeMenu = useFrameStore((state) => state.closeMenu);
  const paragraphRef = useRef<HTMLButtonElement>(null);
  const editRef = useRef<HTMLButtonElement>(null);
  const helpRef = useRef<HTMLButtonElement>(null);
  const exportRef = useRef<HTMLButtonElement>(null);
  const menuToggle = (menu: MenuName) => () => toggleMenu(menu);

  return (
    <div className="toolbar" role="toolbar" aria-label="工具栏">
      <ToolbarButton icon="📄" title={withChord('新建', SHORTCUTS.NEW_FILE)} onPress={() => run('newFile')}>
        新建
      </ToolbarButton>
      <ToolbarButton icon="📂" title={withChord('打开', SHORTCUTS.OPEN_FILE)} onPress={() => run('openFile')}>
        打开
      </ToolbarButton>
      <ToolbarButton icon="💾" title={withChord('保存', SHORTCUTS.SAVE_FILE)} disabled={!hasDocument} onPress={() => run('saveFile')}>
        保存
      </ToolbarButton>

      <ToolbarButton ref={paragraphRef} title="段落" disabled={!hasDocument} active={openMenu === 'paragraph'} onPress={menuToggle('paragraph')}>
        段落 <span className="toolbar-caret">▼</span>
      </ToolbarButton>
      <ToolbarButton ref={editRef} title="编辑" active={openMenu === 'edit'} onPress={menuToggle('edit')}>
        编辑 <span className="toolbar-caret">▼</span>
      </ToolbarButton>
      <ToolbarButton icon="🖼️" title="插入图片" disabled={!hasDocument} onPress={() => run('insertImage')}>
        图片
      </ToolbarButton>

      <Separator />
      <ToolbarButton title={withChord('切换侧边栏', SHORTCUTS.TOGGLE_SIDEBAR)} active={sidebarVisible} onPress={() => run('toggleSidebar')}>
        ☰
      </ToolbarButton>
      <ToolbarButton title="AI 助手" filled={aiVisible} onPress={() => run('toggleAiPanel')}>
        🤖
      </ToolbarButton>

      <Separator />
      <ToolbarButton title="缩小" onPress={() => run('zoomOut')}>
        -
      </ToolbarButton>
      <span className="toolbar-zoom" data-testid="toolbar-zoom">{`${zoom}%`}</span>
      <ToolbarButton title="放大" onPress={() => run('zoomIn')}>
        +
      </ToolbarButton>
      <ToolbarButton title="重置" onPress={() => run('resetZoom')}>
        重置
      </ToolbarButton>

      <div className="toolbar-gap" />
      {VIEW_MODES.map(({ mode, label, title, action }) => (
        <ToolbarButton key={mode} title={title} filled={viewMode === mode} onPress={() => run(action)}>
          {label}
        </ToolbarButton>
      ))}
      <ToolbarButton title="导入Office文档" onPress={() => run('openImport')}>
        导入
      </ToolbarButton>
      <ToolbarButton ref={exportRef} title="导出文档" active={openMenu === 'export'} onPress={() => run('toggleExportMenu')}>
        导出 <span className="toolbar-caret">▼</span>
      </ToolbarButton>
      <ToolbarButton ref={helpRef} icon="❓" title="帮助" active={openMenu === 'help'} onPress={menuToggle('help')}>
        帮助 <span className="toolbar-caret">▼</span>
      </ToolbarButton>

      {openMenu === 'paragraph' && hasDocument && <ParagraphMenu anchorRef={paragraphRef} onClose={closeMenu} />}
      {openMenu === 'edit' && <EditMenu anchorRef={editRef} onClose={closeMenu} />}
      {openMenu === 'help' && <HelpMenu anchorRef={helpRef} onClose={closeMenu} />}
      {openMenu === 'export' && <ExportMenu anchorRef={exportRef} onClose={closeMenu} />}
    </div>
  );
}
