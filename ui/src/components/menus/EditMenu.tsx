import type { RefObject } from 'react';
import { SHORTCUTS } from '../../actions/shortcuts';
import { useEditorStore } from '../../stores/editorStore';
import { useAppServices } from '../AppServicesContext';
import { DropdownMenu, MenuHeading, MenuItem, MenuSeparator } from './DropdownMenu';

interface EditMenuProps {
  anchorRef: RefObject<HTMLElement | null>;
  onClose: () => void;
}

export function EditMenu({ anchorRef, onClose }: EditMenuProps) {
  const { actions, commands } = useAppServices();
  const run = actions.run;
  // The menu keeps the editor's focus; undo and redo give it back to the editor first, selection kept.
  const inEditor = (action: 'undo' | 'redo') => () => {
    commands.focusEditor();
    run(action);
  };
  const noDocument = useEditorStore((state) => !state.files.some((file) => file.id === state.activeFileId));
  return (
    <DropdownMenu anchorRef={anchorRef} onClose={onClose} label="编辑" className="menu-wide">
      <MenuHeading>撤销/重做</MenuHeading>
      <MenuItem label="撤销" chord={SHORTCUTS.UNDO} disabled={noDocument} onSelect={inEditor('undo')} />
      <MenuItem label="重做" chord={SHORTCUTS.REDO} disabled={noDocument} onSelect={inEditor('redo')} />
      <MenuSeparator />
      <MenuHeading>剪贴板</MenuHeading>
      <MenuItem label="剪切" chord={SHORTCUTS.CUT} disabled={noDocument} onSelect={() => run('cut')} />
      <MenuItem label="复制" chord={SHORTCUTS.COPY} disabled={noDocument} onSelect={() => run('copy')} />
      <MenuItem label="粘贴" chord={SHORTCUTS.PASTE} disabled={noDocument} onSelect={() => run('paste')} />
      <MenuItem label="全选" chord={SHORTCUTS.SELECT_ALL} disabled={noDocument} onSelect={() => run('selectAll')} />
      <MenuSeparator />
      <MenuHeading>查找替换</MenuHeading>
      <MenuItem label="查找" chord={SHORTCUTS.FIND} disabled={noDocument} onSelect={() => run('find')} />
      <MenuItem label="替换" chord={SHORTCUTS.REPLACE} disabled={noDocument} onSelect={() => run('replace')} />
      <MenuItem label="在文件中查找" onSelect={() => run('findInFiles')} />
      <MenuItem label="在文件中替换" onSelect={() => run('replaceInFiles')} />
    </DropdownMenu>
  );
}
