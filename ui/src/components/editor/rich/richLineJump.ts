// Bringing a requested line into view in the rich view: the heading itself
// when the line is a heading, otherwise the same share of the pane.
import { extractOutline } from '../../../services/markdown/outline';
import type { ScrollRequest } from '../../../stores/editorStore';
import { jumpOffset } from '../lineJump';
import { blockGroups } from './blockDocument';
import { laidOutText } from './groupLayout';
import { selectOffsets } from './textOffsets';

const TAG = '[WysiwygEditor]';
export const HIGHLIGHT_CLASS = 'search-highlight';

export interface RichJump {
  /** The heading that got the highlight, if the jump was to a heading. */
  heading: Element | null;
  /** Whether the jump selects a line of the view, on the next frame. */
  selectsLine: boolean;
}

/** Removes the highlight of an earlier jump and a selection inside the view. */
export function clearJumpMarks(root: HTMLElement): void {
  root.querySelectorAll(`.${HIGHLIGHT_CLASS}`).forEach((element) => element.classList.remove(HIGHLIGHT_CLASS));
  const selection = root.ownerDocument.getSelection();
  if (selection && selection.rangeCount > 0 && root.contains(selection.anchorNode)) selection.removeAllRanges();
}

/** Selects the `line`-th line (1-based) of the view's laid-out text, found in its text by its place among equal lines. */
export function selectShownLine(root: HTMLElement, line: number): boolean {
  const lines = laidOutText(root, blockGroups(root)).split('\n');
  const wanted = lines[line - 1];
  if (wanted === undefined || wanted === '') return false;
  const text = root.textContent ?? '';
  let at = -1;
  const repeats = lines.slice(0, line - 1).filter((earlier) => earlier === wanted).length;
  for (let seen = 0; seen <= repeats; seen += 1) {
    at = text.indexOf(wanted, at + 1);
    if (at === -1) return false;
  }
  selectOffsets(root, { start: at, end: at + wanted.length });
  return true;
}

/** Moves the pane to line `request.line` of `content`, as the rich view shows it. */
export function jumpRichToLine(scroller: HTMLElement, root: HTMLElement, content: string, request: ScrollRequest): RichJump {
  clearJumpMarks(root);
  const lines = content.split('\n');
  const target = lines[request.line - 1];
  console.log(`${TAG} 🎯 scrollToLine 触发 → 目标行: ${request.line} (seq=${request.seq})`);
  console.log(`${TAG} 模式: wysiwyg`);
  console.log(`${TAG} 当前文件总行数: ${lines.length}`);
  console.log(`${TAG} 目标行内容: ${target === undefined ? '(行不存在)' : target.trim().slice(0, 120)}`);

  const offset = jumpOffset(scroller.clientHeight);
  const outline = extractOutline(content);
  const index = outline.findIndex((item) => item.line === request.line);
  const headings = root.querySelectorAll('h1, h2, h3, h4, h5, h6');
  if (index !== -1 && headings.length >= index + 1) {
    const heading = headings[index];
    const top = heading.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
    scroller.scrollTo({ top: Math.max(0, top - offset), behavior: 'smooth' });
    heading.classList.add(HIGHLIGHT_CLASS);
    console.log(`${TAG} ✅ 标题精确跳转 → ${outline[index].level}级标题`);
    return { heading, selectsLine: false };
  }
  const ratio = Math.min(1, Math.max(0, (request.line - 1) / Math.max(lines.length - 1, 1)));
  const top = Math.max(0, ratio * scroller.scrollHeight - offset);
  scroller.scrollTop = top;
  console.log(`${TAG} ✅ 按比例滚动 → ratio=${ratio.toFixed(4)}, scrollTop=${Math.round(top)}px (offset=${Math.round(offset)}px)`);
  return { heading: null, selectsLine: true };
}
