// Bringing a requested line into view in the source field and the split preview.
import type { SourceField } from '../../actions/editing/editingSurfaces';
import type { ScrollRequest, TextRange, ViewMode } from '../../stores/editorStore';

const TAG = '[EditorArea]';

/** How long a jumped-to line stays selected. */
export const JUMP_SELECTION_MS = 8000;

/** The offsets of 1-based line `line` ("\n" separates lines), or null past the end. */
export function lineRange(text: string, line: number): TextRange | null {
  if (line < 1) return null;
  let start = 0;
  for (let current = 1; current < line; current += 1) {
    const feed = text.indexOf('\n', start);
    if (feed === -1) return null;
    start = feed + 1;
  }
  const feed = text.indexOf('\n', start);
  return { start, end: feed === -1 ? text.length : feed };
}

/** A jumped-to line sits this far below the top of its pane: a quarter of the pane, 150 pixels at least. */
export const jumpOffset = (visibleHeight: number) => Math.max(150, visibleHeight / 4);

/**
 * Moves the source field to line `request.line`, selecting the line when
 * the field has the focus, and yields the selection made (null when none).
 */
export function jumpSourceToLine(field: SourceField, request: ScrollRequest, mode: ViewMode, zoom: number): TextRange | null {
  const text = field.text();
  const lineCount = text.split('\n').length;
  const range = lineRange(text, request.line);
  console.log(`${TAG} 🎯 scrollToLine 触发 → 目标行: ${request.line} (seq=${request.seq})`);
  console.log(`${TAG} 模式: ${mode}`);
  console.log(`${TAG} 当前文件总行数: ${lineCount}`);
  console.log(`${TAG} 目标行内容: ${range ? text.slice(range.start, range.end).trim().slice(0, 120) : '(行不存在)'}`);
  const selected = range && field.hasFocus() ? range : null;
  if (selected) field.select(selected);
  // A line past the end brings the end into view.
  const offset = Math.round(jumpOffset(field.geometry().visibleHeight));
  const top = field.scrollLineTo(range ? range.start : text.length, offset);
  console.log(`${TAG} ✅ 已滚动到 scrollTop=${Math.round(top)}px (offset=${offset}px, zoom=${zoom}%)`);
  return selected;
}

/** The 1-based numbers of the lines that start with one to six "#" and a whitespace character. */
export function headingLines(text: string): number[] {
  const lines: number[] = [];
  text.split('\n').forEach((line, index) => {
    if (/^#{1,6}\s/.test(line)) lines.push(index + 1);
  });
  return lines;
}

/**
 * Moves the preview to line `line` of `text`: to the matching heading when
 * the line is a heading the preview shows, otherwise to the same share of
 * its height as the line's share of the text.
 */
export function jumpPreviewToLine(scroller: HTMLElement, body: HTMLElement, text: string, line: number): void {
  const offset = jumpOffset(scroller.clientHeight);
  const index = headingLines(text).indexOf(line);
  const headings = body.querySelectorAll('h1, h2, h3, h4, h5, h6');
  if (index !== -1 && headings.length >= index + 1) {
    const heading = headings[index];
    const top = heading.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
    scroller.scrollTo({ top: Math.max(0, top - offset), behavior: 'smooth' });
    return;
  }
  const lineCount = text.split('\n').length;
  const ratio = Math.min(1, Math.max(0, (line - 1) / Math.max(lineCount - 1, 1)));
  scroller.scrollTop = Math.max(0, ratio * scroller.scrollHeight - offset);
}
