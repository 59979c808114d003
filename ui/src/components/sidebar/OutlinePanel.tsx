import { useRef } from 'react';
import { useEditorStore } from '../../stores/editorStore';

/** The active document's headings; a click asks the editor to bring one into view. */
export function OutlinePanel() {
  const outline = useEditorStore((state) => state.outline);
  const setScrollToLine = useEditorStore((state) => state.setScrollToLine);
  // Each click is a new request, also for the same heading.
  const requests = useRef(0);

  if (outline.length === 0) {
    return (
      <div className="sidebar-empty">
        <p>文档没有标题</p>
        <p className="sidebar-hint">使用 # 创建标题</p>
      </div>
    );
  }
  return (
    <nav className="outline-panel" aria-label="文档大纲">
      <div className="sidebar-heading">文档大纲</div>
      {outline.map((item) => (
        <button
          key={`${item.line}`}
          type="button"
          className="outline-item"
          style={{ paddingLeft: (item.level - 1) * 12 + 8 }}
          title={item.text}
          onClick={() => {
            requests.current += 1;
            setScrollToLine({ line: item.line, seq: requests.current });
          }}
        >
          {item.text}
        </button>
      ))}
    </nav>
  );
}
