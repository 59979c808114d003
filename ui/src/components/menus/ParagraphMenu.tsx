import type { RefObject } from 'react';
import { SHORTCUTS } from '../../actions/shortcuts';
import { useRunAction } from '../AppServicesContext';
import { DropdownMenu, MenuHeading, MenuItem, MenuSeparator, SubMenu } from './DropdownMenu';

interface ParagraphMenuProps {
  anchorRef: RefObject<HTMLElement | null>;
  onClose: () => void;
}

const HEADINGS = [
  { label: '一级标题', chord: SHORTCUTS.HEADING_1, action: 'heading1' },
  { label: '二级标题', chord: SHORTCUTS.HEADING_2, action: 'heading2' },
  { label: '三级标题', chord: SHORTCUTS.HEADING_3, action: 'heading3' },
  { label: '四级标题', chord: SHORTCUTS.HEADING_4, action: 'heading4' },
  { label: '五级标题', chord: SHORTCUTS.HEADING_5, action: 'heading5' },
  { label: '六级标题', chord: SHORTCUTS.HEADING_6, action: 'heading6' },
] as const;

export function ParagraphMenu({ anchorRef, onClose }: ParagraphMenuProps) {
  const run = useRunAction();
  return (
    <DropdownMenu anchorRef={anchorRef} onClose={onClose} label="段落" className="menu-wide">
      <MenuHeading>标题</MenuHeading>
      {HEADINGS.map(({ label, chord, action }) => (
        <MenuItem key={action} label={label} chord={chord} onSelect={() => run(action)} />
      ))}
      <MenuSeparator />
      <MenuItem label="段落" chord={SHORTCUTS.PARAGRAPH} onSelect={() => run('paragraph')} />
      <MenuItem label="提升标题级别" chord={SHORTCUTS.HEADING_UP} onSelect={() => run('headingUp')} />
      <MenuItem label="降低标题级别" chord={SHORTCUTS.HEADING_DOWN} onSelect={() => run('headingDown')} />
      <MenuSeparator />
      <SubMenu label="表格">
        <MenuItem label="插入表格" onSelect={() => run('insertTable')} />
      </SubMenu>
      <MenuItem label="代码块" chord={SHORTCUTS.CODE_BLOCK} onSelect={() => run('codeBlock')} />
      <MenuItem label="公式块" chord={SHORTCUTS.FORMULA_BLOCK} onSelect={() => run('formulaBlock')} />
      <MenuSeparator />
      <MenuItem label="引用" chord={SHORTCUTS.QUOTE} onSelect={() => run('quote')} />
      <MenuSeparator />
      <MenuItem label="有序列表" chord={SHORTCUTS.ORDERED_LIST} onSelect={() => run('orderedList')} />
      <MenuItem label="无序列表" chord={SHORTCUTS.UNORDERED_LIST} onSelect={() => run('unorderedList')} />
      <MenuItem label="任务列表" chord={SHORTCUTS.TASK_LIST} onSelect={() => run('taskList')} />
      <MenuItem label="切换任务状态" onSelect={() => run('toggleTaskStatus')} />
      <MenuItem label="列表缩进" onSelect={() => run('indentList')} />
      <MenuSeparator />
      <MenuItem label="在上方插入段落" onSelect={() => run('paragraphAbove')} />
      <MenuItem label="在下方插入段落" onSelect={() => run('paragraphBelow')} />
    </DropdownMenu>
  );
}
