import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import {
  findMatches,
  nextMatchIndex,
  previousMatchIndex,
  replaceAllMatches,
  replaceMatch,
} from '../../actions/editing/findMatches';
import { useEditorStore } from '../../stores/editorStore';
import { useToastStore } from '../../stores/toastStore';
import { useAppServices } from '../AppServicesContext';

interface FindReplacePanelProps {
  onClose: () => void;
  showReplace: boolean;
}

/** How many rows of text stay above a shown match. */
const ROWS_ABOVE_MATCH = 4;

/**
 * Finds a text in the active document and replaces it. Matches are looked
 * for in the document's text of record, again whenever it, the query or an
 * option changes. Showing a match selects it in the editor (the rich view
 * marks it) without taking the focus from the panel, so typing goes on in
 * the query and Enter keeps stepping through the matches; only a new query,
 * a step or a replace shows one.
 */
export function FindReplacePanel({ onClose, showReplace }: FindReplacePanelProps) {
  const { commands } = useAppServices();
  const content = useEditorStore((state) => state.files.find((file) => file.id === state.activeFileId)?.content);
  const [query, setQuery] = useState('');
  const [replacement, setReplacement] = useState('');
  const [caseSensitive, setCaseSensitive] = useState(false);
  const [wholeWord, setWholeWord] = useState(false);
  const [current, setCurrent] = useState(-1);
  const queryRef = useRef<HTMLInputElement>(null);

  const matches = useMemo(
    () => (content === undefined ? [] : findMatches(content, query, { caseSensitive, wholeWord })),
    [content, query, caseSensitive, wholeWord],
  );

  function showMatch(index: number): void {
    const surface = commands.surface();
    const at = matches[index];
    if (surface?.kind === 'rich') {
      surface.showFindMatch(index, query, { caseSensitive, wholeWord });
      return;
    }
    if (!surface || at === undefined) return;
    const range = { start: at, end: at + query.length };
    surface.select(range);
    surface.markFindMatch(range);
    surface.scrollLineTo(at, ROWS_ABOVE_MATCH * surface.geometry().rowHeight);
  }

  function unmarkMatch(): void {
    const surface = commands.surface();
    if (surface?.kind === 'source') surface.markFindMatch(null);
    else surface?.clearFindMatch(false);
  }

  // A new query or option starts again at the first match, shown on the next
  // frame. A change of the text alone (a typing pause, an undo, another tab)
  // only counts again: showing a match moves the selection, and the writer's
  // next key would replace it.
  const search = `${caseSensitive ? 'A' : 'a'}${wholeWord ? 'W' : 'w'}${query}`;
  const shownSearch = useRef<string | null>(null);
  const showFirstAfterReplace = useRef(false);
  const firstMatchFrame = useRef(0);
  useEffect(() => {
    const fresh = shownSearch.current !== search || showFirstAfterReplace.current;
    shownSearch.current = search;
    showFirstAfterReplace.current = false;
    if (matches.length === 0) {
      setCurrent(-1);
      unmarkMatch();
      return;
    }
    if (!fresh) {
      setCurrent((index) => Math.min(Math.max(index, 0), matches.length - 1));
      return;
    }
    setCurrent(0);
    cancelAnimationFrame(firstMatchFrame.current);
    firstMatchFrame.current = requestAnimationFrame(() => showMatch(0));
    // showMatch reads the matches this effect follows; the query and options change only with them.
  }, [matches]);
  useEffect(() => () => cancelAnimationFrame(firstMatchFrame.current), []);

  useEffect(() => queryRef.current?.focus(), [showReplace]);

  const step = (next: number) => {
    if (next < 0) return;
    // A step taken before that frame came (a slow or hidden window may hold
    // frames back) is where the user is: the first match must not be shown
    // over it afterwards.
    cancelAnimationFrame(firstMatchFrame.current);
    setCurrent(next);
    showMatch(next);
  };
  const goNext = () => step(nextMatchIndex(current, matches.length));
  const goPrevious = () => step(previousMatchIndex(current, matches.length));

  function close(): void {
    const surface = commands.surface();
    commands.focusEditor();
    // The writer goes back to the text at the match shown last (selected once
    // the view has the focus: focusing an editable element may move the selection).
    if (surface?.kind === 'source') surface.markFindMatch(null);
    else surface?.clearFindMatch(true);
    onClose();
  }

  function replaceCurrent(): void {
    const at = matches[current];
    if (at === undefined || content === undefined) return;
    commands.typing.flush();
    showFirstAfterReplace.current = true;
    const inserted = { start: at, end: at + replacement.length };
    commands.setContent(replaceMatch(content, at, query.length, replacement), {
      before: { start: at, end: at + query.length },
      after: inserted,
    });
    const surface = commands.surface();
    if (surface?.kind === 'source') {
      surface.select(inserted);
      surface.focus();
    }
  }

  function replaceAll(): void {
    if (matches.length === 0 || content === undefined) return;
    commands.typing.flush();
    const { text, replaced } = replaceAllMatches(content, matches, query.length, replacement);
    showFirstAfterReplace.current = true;
    commands.setContent(text);
    console.log(`[FindReplacePanel] 全部替换: ${replaced} 处`);
    useToastStore.getState().addToast(`已替换 ${replaced} 处`, 'success');
  }

  const onFieldKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      close();
    } else if (event.key === 'Enter') {
      event.preventDefault();
      if (event.shiftKey) goPrevious();
      else goNext();
    }
  };

  const noMatches = matches.length === 0;
  return (
    <div className="find-panel" role="dialog" aria-label={showReplace ? '查找和替换' : '查找'}>
      <div className="find-header">
        <span>{showReplace ? '查找和替换' : '查找'}</span>
        <button type="button" className="find-close" title="关闭" onClick={close}>
          ✕
        </button>
      </div>
      <div className="find-row">
        <input
          ref={queryRef}
          className="find-input"
          placeholder="查找"
          value={query}
          onChange={(event) => setQuery(event.target.value)}
          onKeyDown={onFieldKey}
        />
        <span className="find-count" data-testid="find-count">
          {noMatches ? '无匹配' : `${current + 1} / ${matches.length}`}
        </span>
      </div>
      <div className="find-row">
        <button type="button" className="find-button" title="上一个 (Shift+Enter)" disabled={noMatches} onClick={goPrevious}>
          ↑
        </button>
        <button type="button" className="find-button" title="下一个 (Enter)" disabled={noMatches} onClick={goNext}>
          ↓
        </button>
        <label className="find-option">
          <input type="checkbox" checked={caseSensitive} onChange={(event) => setCaseSensitive(event.target.checked)} />
          区分大小写
        </label>
        <label className="find-option">
          <input type="checkbox" checked={wholeWord} onChange={(event) => setWholeWord(event.target.checked)} />
          全字匹配
        </label>
      </div>
      {showReplace && (
        <div className="find-row">
          <input
            className="find-input"
            placeholder="替换为"
            value={replacement}
            onChange={(event) => setReplacement(event.target.value)}
            onKeyDown={onFieldKey}
          />
          <button type="button" className="find-button" disabled={noMatches} onClick={replaceCurrent}>
            替换
          </button>
          <button type="button" className="find-button" disabled={noMatches} onClick={replaceAll}>
            全部替换
          </button>
        </div>
      )}
    </div>
  );
}
