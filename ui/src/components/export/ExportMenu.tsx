import type { RefObject } from 'react';
import { SHORTCUTS } from '../../actions/shortcuts';
import { useFrameStore } from '../../stores/frameStore';
import { useOfficeStore } from '../../stores/officeStore';
import { DropdownMenu, MenuHeading, MenuItem, MenuSeparator } from '../menus/DropdownMenu';

export const EXPORT_MENU_WIDTH = 260;

interface ExportMenuProps {
  anchorRef: RefObject<HTMLElement | null>;
  onClose: () => void;
}

function officeState(available: boolean | null): string {
  if (available === null) return '（检测中...）';
  return available ? '' : '（不可用）';
}

/** The tool bar's export entries; the Office ones only once the Office tool is known to work. */
export function ExportMenu({ anchorRef, onClose }: ExportMenuProps) {
  const available = useOfficeStore((state) => state.available);
  const { showExportDialog, showDialog } = useFrameStore.getState();
  return (
    <DropdownMenu anchorRef={anchorRef} onClose={onClose} label="导出" width={EXPORT_MENU_WIDTH}>
      <MenuHeading>标准格式</MenuHeading>
      <MenuItem label="📄 导出 PDF" chord={SHORTCUTS.EXPORT_PDF} onSelect={() => showExportDialog('pdf')} />
      <MenuItem label="🌐 导出 HTML" chord={SHORTCUTS.EXPORT_HTML} onSelect={() => showExportDialog('html')} />
      <MenuItem label="📝 导出纯文本" onSelect={() => showExportDialog('txt')} />
      <MenuSeparator />
      <MenuHeading>Office 格式{officeState(available)}</MenuHeading>
      <MenuItem label="📘 导出 Word 文档 (.docx)" disabled={available !== true} onSelect={() => showDialog('word')} />
      <MenuItem label="📗 导出 Excel 表格 (.xlsx)" disabled={available !== true} onSelect={() => showDialog('excel')} />
      <MenuItem label="📙 导出 PPT 演示文稿 (.pptx)" disabled={available !== true} onSelect={() => showDialog('ppt')} />
      {available === false && <div className="menu-note">将 OfficeCLI 二进制放入 native/binaries/ 后可用</div>}
    </DropdownMenu>
  );
}
