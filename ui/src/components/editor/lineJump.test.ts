import { afterEach, describe, expect, it, vi } from 'vitest';
import { createEditorCommands } from '../../actions/editing/editorCommands';
import { createFakeShell } from '../../services/fakeShell';
import { createEditorStore } from '../../stores/editorStore';
import { createFakeSourceField } from '../../testing/fakeSourceField';
import { headingLines, jumpPreviewToLine, jumpSourceToLine, lineRange } from './lineJump';

afterEach(() => vi.restoreAllMocks());

describe('lineRange', () => {
  it.each([
    ['a\nbb\nccc', 1, { start: 0, end: 1 }],
    ['a\nbb\nccc', 2, { start: 2, end: 4 }],
    ['a\nbb\nccc', 3, { start: 5, end: 8 }],
    ['a\nbb\n', 3, { start: 5, end: 5 }],
    ['a\nbb', 3, null],
    ['a', 0, null],
  ])('%j, line %i', (text, line, range) => {
    expect(lineRange(text, line)).toEqual(range);
  });
});

describe('headingLines', () => {
  it('counts lines starting with one to six "#" and a whitespace character', () => {
    expect(headingLines('# a\ntext\n##\tb\n####### no\n#no\n###### six\n #no')).toEqual([1, 3, 6]);
  });
});

describe('a line jump in the source field', () => {
  function fieldWith(text: string, focused: boolean) {
    const editor = createEditorStore();
    editor.getState().addFile({ id: 'a', path: '', name: 'a.md', content: text, isModified: false, isSaved: false, createdAt: new Date(), updatedAt: new Date(), cursorPosition: { line: 1, column: 1 }, scrollPosition: 0 });
    const fake = createFakeSourceField(createEditorCommands({ editor, files: createFakeShell().shell }), editor, 'a');
    if (focused) fake.field.focus();
    return fake;
  }

  it('scrolls the line to a quarter of the view (150 pixels at least), selects it when focused, and says so', () => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    const fake = fieldWith('one\n  two, the target line  \nthree', true);
    expect(jumpSourceToLine(fake.field, { line: 2, seq: 7 }, 'split', 150)).toEqual({ start: 4, end: 28 });
    expect(fake.field.selection()).toEqual({ start: 4, end: 28 });
    expect(fake.scrolled).toEqual([{ offset: 4, below: 150 }]);
    expect(log.mock.calls.map(([line]) => line)).toEqual([
      '[EditorArea] 🎯 scrollToLine 触发 → 目标行: 2 (seq=7)',
      '[EditorArea] 模式: split',
      '[EditorArea] 当前文件总行数: 3',
      '[EditorArea] 目标行内容: two, the target line',
      '[EditorArea] ✅ 已滚动到 scrollTop=0px (offset=150px, zoom=150%)',
    ]);
  });

  it('selects nothing without the focus, and goes to the end for a line past it', () => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    const fake = fieldWith('one\ntwo', false);
    expect(jumpSourceToLine(fake.field, { line: 2, seq: 1 }, 'source', 100)).toBeNull();
    expect(fake.field.selection()).toEqual({ start: 0, end: 0 });

    fake.field.focus();
    expect(jumpSourceToLine(fake.field, { line: 9, seq: 2 }, 'source', 100)).toBeNull();
    expect(fake.scrolled.at(-1)).toEqual({ offset: 7, below: 150 });
    expect(log).toHaveBeenCalledWith('[EditorArea] 目标行内容: (行不存在)');
  });
});

describe('a line jump in the preview', () => {
  /** A scrolling pane 800 pixels high over 4000 pixels of content, with headings at the given tops. */
  function pane(headingTops: number[]) {
    const scroller = document.createElement('div');
    const body = document.createElement('div');
    scroller.append(body);
    Object.defineProperties(scroller, { clientHeight: { value: 800 }, scrollHeight: { value: 4000 } });
    scroller.getBoundingClientRect = () => new DOMRect(0, 100, 500, 800);
    scroller.scrollTo = vi.fn() as unknown as typeof scroller.scrollTo;
    for (const top of headingTops) {
      const heading = document.createElement('h2');
      heading.getBoundingClientRect = () => new DOMRect(0, 100 + top, 500, 30);
      body.append(heading);
    }
    return { scroller, body };
  }

  it('brings the heading of the line a quarter of the pane below its top, smoothly', () => {
    const { scroller, body } = pane([0, 1200, 2600]);
    jumpPreviewToLine(scroller, body, '# a\ntext\n## b\nmore\n## c', 3);
    expect(scroller.scrollTo).toHaveBeenCalledWith({ top: 1000, behavior: 'smooth' });
  });

  it('goes to the same share of the pane as the line\'s share of the text otherwise', () => {
    const { scroller, body } = pane([0]);
    // Line 3 of 5 is half-way: 2000 pixels, less the 200-pixel offset.
    jumpPreviewToLine(scroller, body, '# a\ntext\nplain\nmore\nend', 3);
    expect(scroller.scrollTop).toBe(1800);
    // The preview shows fewer headings than the text has: the share again.
    jumpPreviewToLine(scroller, body, '# a\n## b\n## c', 3);
    expect(scroller.scrollTop).toBe(3800);
    expect(scroller.scrollTo).not.toHaveBeenCalled();
  });
});
