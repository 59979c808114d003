import { useEffect, useMemo, useState, type KeyboardEvent } from 'react';
import { useEditorStore } from '../../stores/editorStore';
import { useFileStore } from '../../stores/fileStore';
import { useFrameStore } from '../../stores/frameStore';
import { useAppServices } from '../AppServicesContext';
import { Modal } from '../Modal';
import { rankFiles, type FileIndex, type RankedFile } from './fileRanking';
import { createFolderListings, type FolderListings } from './folderListings';
import './quickOpen.css';

/** The folder quick open lists: the explorer's working folder, else the folder of the active document. */
function useQuickOpenFolder(): string | null {
  const workingFolder = useFileStore((state) => state.currentDirectory);
  const activePath = useEditorStore((state) => state.files.find((file) => file.id === state.activeFileId)?.path ?? '');
  if (workingFolder) return workingFolder;
  const slash = activePath.lastIndexOf('/');
  return slash > 0 ? activePath.slice(0, slash) : slash === 0 ? '/' : null;
}

/** Ctrl+P: finds a file of the working folder by parts of its name and opens it. */
export function QuickOpen() {
  const { folders } = useAppServices();
  // Kept while the box is closed: a box opened again answers from the last walk at once.
  const listings = useMemo(() => createFolderListings(folders), [folders]);
  const isOpen = useFrameStore((state) => state.openDialog === 'quickOpen');
  const folder = useQuickOpenFolder();
  const close = useFrameStore.getState().closeDialog;
  return (
    <Modal isOpen={isOpen} onClose={close} title="快速打开" size="lg">
      {folder ? (
        <QuickOpenBox folder={folder} listings={listings} onClose={close} />
      ) : (
        <p className="quick-open-note">没有工作文件夹：先在侧边栏打开一个文件夹。</p>
      )}
    </Modal>
  );
}

interface QuickOpenBoxProps {
  folder: string;
  listings: FolderListings;
  onClose: () => void;
}

function QuickOpenBox({ folder, listings, onClose }: QuickOpenBoxProps) {
  const { documents } = useAppServices();
  const recentFiles = useFileStore((state) => state.recentFiles);
  const recentPaths = useMemo(() => recentFiles.map((file) => file.path), [recentFiles]);
  const [index, setIndex] = useState<FileIndex | null>(() => listings.cached(folder));
  const [failure, setFailure] = useState<string | null>(null);
  const [query, setQuery] = useState('');
  const [selected, setSelected] = useState(0);

  useEffect(() => {
    let current = true;
    setIndex(listings.cached(folder));
    setFailure(null);
    listings.walk(folder).then(
      (fresh) => current && setIndex(fresh),
      (error: unknown) => current && setFailure(error instanceof Error ? error.message : String(error)),
    );
    return () => {
      current = false;
    };
  }, [folder, listings]);

  const found = useMemo(() => (index ? rankFiles(query, index, recentPaths) : []), [query, index, recentPaths]);
  const shown = Math.min(selected, Math.max(0, found.length - 1));

  const open = (file: RankedFile | undefined) => {
    if (!file) return;
    onClose();
    void documents.openFileByPath(file.path);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setSelected((shown + step + found.length) % Math.max(1, found.length));
    } else if (event.key === 'Enter') {
      event.preventDefault();
      open(found[shown]);
    }
  };

  return (
    <div className="quick-open">
      <input
        className="dialog-input quick-open-input"
        type="text"
        autoFocus
        aria-label="文件名"
        placeholder="输入文件名的一部分…"
        value={query}
        onChange={(event) => {
          setQuery(event.target.value);
          setSelected(0);
        }}
        onKeyDown={onKeyDown}
      />
      {failure && (
        <div className="dialog-error" role="alert">
          无法列出文件: {failure}
        </div>
      )}
      {!index && !failure && <p className="quick-open-note">正在列出文件…</p>}
      {index && found.length === 0 && <p className="quick-open-note">没有匹配的文件</p>}
      <ul className="quick-open-list" role="listbox" aria-label="匹配的文件">
        {found.map((file, position) => (
          <li
            key={file.path}
            role="option"
            aria-selected={position === shown}
            className={position === shown ? 'quick-open-item quick-open-selected' : 'quick-open-item'}
            title={file.path}
            onMouseMove={() => setSelected(position)}
            onMouseDown={(event) => {
              event.preventDefault();
              open(file);
            }}
          >
            <MatchedText text={file.relative} matched={file.matched} />
            {file.recent && <span className="quick-open-recent">最近</span>}
          </li>
        ))}
      </ul>
    </div>
  );
}

/** The path with the characters that matched what was typed in bold. */
function MatchedText({ text, matched }: { text: string; matched: readonly number[] }) {
  const marks = new Set(matched);
  const runs: { text: string; marked: boolean }[] = [];
  for (let at = 0; at < text.length; at += 1) {
    const marked = marks.has(at);
    const last = runs[runs.length - 1];
    if (last && last.marked === marked) last.text += text[at];
    else runs.push({ text: text[at], marked });
  }
  return (
    <span className="quick-open-path">
      {runs.map((run, at) => (run.marked ? <b key={at}>{run.text}</b> : <span key={at}>{run.text}</span>))}
    </span>
  );
}
