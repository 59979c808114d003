import { useRef } from 'react';
import { SHORTCUTS } from '../../actions/shortcuts';
import { useClosedTabsStore } from '../../stores/closedTabsStore';
import { useEditorStore } from '../../stores/editorStore';
import { useFrameStore } from '../../stores/frameStore';
import { useAppServices } from '../AppServicesContext';
import { DropdownMenu, MenuItem, MenuSeparator, NARROW_MENU_WIDTH } from '../menus/DropdownMenu';

/** After the name of a document whose file was deleted or moved away; saving writes the file again. */
export const TAB_DELETED_MARK = '(已删除)';
const TAB_DELETED_TITLE = '文件已在磁盘上被删除或移走；保存会重新写入它';

/** One tab per open document, with the tab menu and "+" at the right. */
export function TabBar() {
  const { actions, documents } = useAppServices();
  const files = useEditorStore((state) => state.files);
  const activeFileId = useEditorStore((state) => state.activeFileId);
  const setActiveFile = useEditorStore((state) => state.setActiveFile);
  const menuOpen = useFrameStore((state) => state.openMenu === 'tabs');
  const toggleMenu = useFrameStore((state) => state.toggleMenu);
  const closeMenu = useFrameStore((state) => state.closeMenu);
  const menuButtonRef = useRef<HTMLButtonElement>(null);
  const anyModified = files.some((file) => file.isModified);
  const anyClosed = useClosedTabsStore((state) => state.tabs.length > 0);

  return (
    <div className="tabbar">
      <div className="tabbar-tabs" role="tablist">
        {files.map((file) => (
          <div
            key={file.id}
            role="tab"
            aria-selected={file.id === activeFileId}
            className={file.id === activeFileId ? 'tab tab-active' : 'tab'}
            title={file.path || file.name}
            onClick={() => setActiveFile(file.id)}
          >
            <span className="tab-name">{file.name}</span>
            {file.diskChange === 'deleted' && (
              <span className="tab-deleted" title={TAB_DELETED_TITLE}>
                {TAB_DELETED_MARK}
              </span>
            )}
            {file.isModified && <span className="modified-mark">*</span>}
            <button
              type="button"
              className="tab-close"
              aria-label={`关闭 ${file.name}`}
              onClick={(event) => {
                // Closing a background tab must not make it active first.
                event.stopPropagation();
                documents.closeFile(file.id);
              }}
            >
              ×
            </button>
          </div>
        ))}
      </div>
      <div className="tabbar-buttons">
        <button
          ref={menuButtonRef}
          type="button"
          className={menuOpen ? 'tabbar-button tabbar-button-active' : 'tabbar-button'}
          title="标签操作"
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => toggleMenu('tabs')}
        >
          ⋮
        </button>
        <button type="button" className="tabbar-button" title="新建文件" onClick={() => actions.run('newFile')}>
          +
        </button>
      </div>
      {menuOpen && (
        <DropdownMenu anchorRef={menuButtonRef} onClose={closeMenu} label="标签操作" width={NARROW_MENU_WIDTH}>
          <MenuItem label="关闭所有标签" note={anyModified ? '(有改动)' : undefined} onSelect={() => actions.run('closeAllTabs')} />
          <MenuSeparator />
          <MenuItem label="关闭其他标签" onSelect={() => actions.run('closeOtherTabs')} />
          <MenuItem label="关闭未改动的标签" onSelect={() => actions.run('closeUnmodifiedTabs')} />
          <MenuSeparator />
          <MenuItem
            label="重新打开关闭的标签"
            chord={SHORTCUTS.REOPEN_CLOSED_TAB}
            disabled={!anyClosed}
            onSelect={() => actions.run('reopenClosedTab')}
          />
        </DropdownMenu>
      )}
    </div>
  );
}
