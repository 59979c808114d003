import { useLayoutEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { markByteRange } from '../../services/search/byteOffsets';
import type { FileSearchResult, SearchMatch } from '../../services/search/searchTypes';
import { rowWindow } from './rowWindow';

/** Every row has this height, so that only the rows in view need drawing. */
export const RESULT_ROW_HEIGHT = 24;
const OVERSCAN = 10;
/** Until the list has been measured (or where nothing is laid out) a viewport this high is assumed. */
const UNMEASURED_HEIGHT = 600;

type ResultRow =
  | { kind: 'file'; result: FileSearchResult; expanded: boolean }
  | { kind: 'match'; result: FileSearchResult; match: SearchMatch };

function flatten(results: readonly FileSearchResult[], expandedFiles: ReadonlySet<string>): ResultRow[] {
  const rows: ResultRow[] = [];
  for (const result of results) {
    const expanded = expandedFiles.has(result.file_path);
    rows.push({ kind: 'file', result, expanded });
    if (expanded) for (const match of result.matches) rows.push({ kind: 'match', result, match });
  }
  return rows;
}

function MatchText({ match }: { match: SearchMatch }) {
  const marked = markByteRange(match.line_text, match.match_start, match.match_end);
  if (!marked) return <span className="result-line">{match.line_text}</span>;
  return (
    <span className="result-line">
      <span className="result-dim">{marked.before}</span>
      <mark className="result-match">{marked.match}</mark>
      <span className="result-dim">{marked.after}</span>
    </span>
  );
}

interface SearchResultListProps {
  results: readonly FileSearchResult[];
  expandedFiles: ReadonlySet<string>;
  onToggleFile: (path: string) => void;
  onOpenMatch: (path: string, line: number) => void;
  onContextMenu: (event: MouseEvent) => void;
}

/** One block per file with its matches below it, drawn a screenful at a time so that thousands of matches open at once. */
export function SearchResultList({ results, expandedFiles, onToggleFile, onOpenMatch, onContextMenu }: SearchResultListProps) {
  const rows = useMemo(() => flatten(results, expandedFiles), [results, expandedFiles]);
  const viewport = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [height, setHeight] = useState(0);

  useLayoutEffect(() => {
    const element = viewport.current!;
    const measure = () => setHeight(element.clientHeight);
    measure();
    if (typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const { first, end } = rowWindow(rows.length, RESULT_ROW_HEIGHT, scrollTop, height || UNMEASURED_HEIGHT, OVERSCAN);
  return (
    <div
      ref={viewport}
      className="search-results"
      onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}
      onContextMenu={onContextMenu}
    >
      <div className="search-results-sizer" style={{ height: rows.length * RESULT_ROW_HEIGHT }}>
        {rows.slice(first, end).map((row, offset) => {
          const style = { top: (first + offset) * RESULT_ROW_HEIGHT, height: RESULT_ROW_HEIGHT };
          const { result } = row;
          if (row.kind === 'file') {
            return (
              <div
                key={`f:${result.file_path}`}
                className="result-row result-file"
                style={style}
                onClick={() => onToggleFile(result.file_path)}
              >
                <span className="result-toggle">{row.expanded ? '▾' : '▸'}</span>
                <span className="result-file-name">📄 {result.file_name}</span>
                <span className="result-count">({result.matches.length} 处匹配)</span>
                <span className="result-path" title={result.file_path}>
                  {result.file_path}
                </span>
              </div>
            );
          }
          const { match } = row;
          return (
            <div
              key={`m:${result.file_path}:${first + offset}`}
              className="result-row result-match-row"
              style={style}
              onClick={() => onOpenMatch(result.file_path, match.line_number)}
            >
              <span className="result-line-number">L{match.line_number}</span>
              <MatchText match={match} />
            </div>
          );
        })}
      </div>
    </div>
  );
}
