import { useEffect, useState } from 'react';
import { officeService, type SlideEntry } from '../../services/officeService';
import { useEditorStore } from '../../stores/editorStore';
import { ChoiceButtons, Field } from './DialogParts';
import { OfficeExportDialog } from './OfficeExportDialog';
import { PPT_EXPORT } from './officeExportKinds';

type ThemeId = 'default' | 'business' | 'tech';

const THEMES: { value: ThemeId; label: string; title: string }[] = [
  { value: 'default', label: '默认模板', title: '简洁白色主题' },
  { value: 'business', label: '商务模板', title: '专业蓝色主题' },
  { value: 'tech', label: '科技模板', title: '深色科技主题' },
];

/** The slides the core lays the document out on, fetched again when the text changes. */
function useSlideOutline(markdown: string, documentPath: string | null): SlideEntry[] | null | Error {
  const [entries, setEntries] = useState<SlideEntry[] | null | Error>(null);
  useEffect(() => {
    let current = true;
    setEntries(null);
    officeService.slideOutline(markdown, documentPath).then(
      (answer) => current && setEntries(answer),
      (error: unknown) => current && setEntries(new Error(String(error))),
    );
    return () => {
      current = false;
    };
  }, [markdown, documentPath]);
  return entries;
}

function SlidePreview({ markdown, documentPath }: { markdown: string; documentPath: string | null }) {
  const entries = useSlideOutline(markdown, documentPath);
  if (entries === null) return <p className="dialog-note">正在计算幻灯片...</p>;
  if (entries instanceof Error) return <p className="dialog-note">{`无法预览幻灯片：${entries.message}`}</p>;
  if (entries.length === 0) return <p className="dialog-note">未检测到标题结构。请使用 # 和 ## 定义标题层级。</p>;
  const chapters = entries.filter((entry) => entry.kind === 'chapter').length;
  return (
    <>
      <ol className="slide-preview">
        {entries.map((entry, index) => (
          <li key={index} className={`slide-${entry.kind}`}>
            {index + 1}. {entry.kind === 'chapter' ? '📑' : '📄'}{' '}
            {entry.kind === 'chapter' ? <strong>{entry.title}</strong> : entry.title} ({entry.kind === 'chapter' ? '章节页' : '内容页'})
          </li>
        ))}
      </ol>
      <p className="dialog-note">{`共 ${chapters} 个章节，${entries.length} 页幻灯片`}</p>
    </>
  );
}

/** PowerPoint export, with the slides the export will make. Only with a document open. */
export function ExportPptDialog() {
  const document = useEditorStore((state) => state.files.find((file) => file.id === state.activeFileId));
  const [theme, setTheme] = useState<ThemeId>('default');
  return (
    <OfficeExportDialog kind={PPT_EXPORT}>
      <Field label="幻灯片结构预览">
        <SlidePreview markdown={document?.content ?? ''} documentPath={document?.path || null} />
      </Field>
      <Field label="主题模板">
        <ChoiceButtons choices={THEMES} value={theme} onChange={setTheme} />
      </Field>
    </OfficeExportDialog>
  );
}
