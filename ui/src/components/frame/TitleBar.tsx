import { useEditorStore } from '../../stores/editorStore';
import { useRunAction } from '../AppServicesContext';
import { PRODUCT_NAME } from '../product';

export function TitleBar() {
  const run = useRunAction();
  const active = useEditorStore((state) => state.files.find((file) => file.id === state.activeFileId));
  return (
    <header className="titlebar">
      <div className="titlebar-actions">
        <button type="button" className="titlebar-button" onClick={() => run('newFile')}>
          新建
        </button>
        <button type="button" className="titlebar-button" onClick={() => run('openFile')}>
          打开
        </button>
        {/* Enabled also without a document; saving then does nothing. */}
        <button type="button" className="titlebar-button" onClick={() => run('saveFile')}>
          保存
        </button>
      </div>
      <div className="titlebar-title" data-testid="titlebar-title">
        {active ? active.name : PRODUCT_NAME}
        {active?.isModified && <span className="modified-mark">*</span>}
      </div>
      <div className="titlebar-product">{PRODUCT_NAME}</div>
    </header>
  );
}
