import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TYPING_PAUSE_MS } from '../../../actions/editing/typingBuffer';
import { useEditorStore } from '../../../stores/editorStore';
import { AppFrame } from '../../frame/AppFrame';
import { BLOCKS_PER_GROUP } from './blockDocument';
import { SELECTION_SETTLE_MS } from './WysiwygEditor';
import { inAct, pressKey, renderWithServices } from '../../testHarness';

let frame: ReturnType<typeof renderWithServices>;

const FILE = '# Title\n\n* star  \n* list\n\n[ref]: https://example.com\n';

beforeEach(() => {
  vi.useFakeTimers();
  frame = renderWithServices(<AppFrame />, { '/docs/star.md': FILE });
});
afterEach(() => {
  frame.unmount();
  vi.useRealTimers();
});

const editor = () => frame.query<HTMLElement>('.wysiwyg-editor[contenteditable="true"]')!;
const active = () => useEditorStore.getState().files.find((file) => file.id === useEditorStore.getState().activeFileId)!;

/** A new document holding `text`, shown in the rich view. */
function open(text: string) {
  inAct(() => {
    const document = frame.services.documents.newFile();
    useEditorStore.getState().updateFileContent(document.id, text);
  });
}

/** Puts the caret (or a selection) in the first text node holding `text`, at its start or over it. */
function caretAt(text: string, { select = false } = {}) {
  const walker = document.createTreeWalker(editor(), NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const at = node.textContent!.indexOf(text);
    if (at === -1) continue;
    const range = document.createRange();
    range.setStart(node, at);
    range.setEnd(node, select ? at + text.length : at);
    document.getSelection()!.removeAllRanges();
    document.getSelection()!.addRange(range);
    return node as Text;
  }
  throw new Error(`no text "${text}" in the rich view`);
}

/** Changes a text node as typing does, with the input event the web view sends. */
function type(node: Text, change: (text: Text) => void) {
  inAct(() => {
    change(node);
    editor().dispatchEvent(new InputEvent('input', { bubbles: true }));
  });
}

const rest = () => inAct(() => vi.advanceTimersByTime(TYPING_PAUSE_MS));

describe('the rich view', () => {
  it('shows a file rendered, and left alone, even in and out of the view, changes nothing', async () => {
    await inAct(async () => frame.services.documents.openFileByPath('/docs/star.md'));
    expect(editor().querySelector('h1')?.textContent).toContain('Title');
    editor().focus();
    editor().blur();
    inAct(() => useEditorStore.getState().setViewMode('source'));
    inAct(() => useEditorStore.getState().setViewMode('wysiwyg'));
    rest();
    expect(active().content).toBe(FILE);
    expect(active().isModified).toBe(false);
  });

  it('hands typed text to the document after the pause, only the edited paragraph changed', () => {
    const text = '# Title\n\nfirst  para\n\n| a | b |\n|:-|-:|\n| 1 | 2 |\n\nsecond para\n';
    open(text);
    editor().focus();
    type(caretAt('second'), (node) => node.insertData(6, ' typed'));
    inAct(() => vi.advanceTimersByTime(TYPING_PAUSE_MS - 10));
    expect(active().content).toBe(text);
    rest();
    expect(active().content).toBe(text.replace('second para', 'second typed para'));
  });

  it('is drawn anew from the document only while it does not have the focus', () => {
    open('one\n');
    editor().focus();
    inAct(() => useEditorStore.getState().updateFileContent(active().id, 'two\n'));
    expect(editor().textContent).toContain('one');
    editor().blur();
    inAct(() => useEditorStore.getState().updateFileContent(active().id, 'three\n'));
    expect(editor().textContent).toContain('three');
  });

  it('keeps Enter and the undo chords from the web view, and undoes through the document', () => {
    open('draft\n');
    editor().focus();
    type(caretAt('draft'), (node) => node.appendData(' more'));
    // The page's editing command that puts in a line break (jsdom has none of them).
    const execCommand = vi.fn(() => true);
    Object.assign(document, { execCommand });
    expect(pressKey({ key: 'Enter' }, editor()).defaultPrevented).toBe(true);
    expect(execCommand).toHaveBeenCalledWith('insertLineBreak');
    expect(pressKey({ key: 'z', ctrlKey: true }, editor()).defaultPrevented).toBe(true);
    expect(active().content).toBe('draft\n');
    expect(editor().textContent!.trim()).toBe('draft');
    expect(pressKey({ key: 'y', ctrlKey: true }, editor()).defaultPrevented).toBe(true);
    expect(active().content).toBe('draft more\n');
  });

  it('tracks the selection over the shown text', () => {
    open('# Head\n\nsome *words* here\n');
    editor().focus();
    caretAt('words', { select: true });
    inAct(() => document.dispatchEvent(new Event('selectionchange')));
    const { cursorPosition, selectedText, selectionRange } = useEditorStore.getState();
    const offset = editor().textContent!.indexOf('words');
    expect(cursorPosition).toEqual({ start: offset, end: offset + 5 });
    expect(selectedText).toBe('words');
    expect(selectionRange).toEqual({ start: offset, end: offset + 5 });
  });

  // A caret moved by a typed key waits for a pause (its offsets cost a walk over the text before it);
  // a blur hands it over at once, for what reads the selection outside the view.
  it.each<[string, () => void]>([
    ['the pause', () => vi.advanceTimersByTime(SELECTION_SETTLE_MS)],
    ['a blur', () => editor().dispatchEvent(new FocusEvent('blur'))],
  ])('tells the store where typing left the caret after %s', (_, settle) => {
    open('# Head\n\nsome words\n');
    editor().focus();
    const node = caretAt('words');
    inAct(() => document.dispatchEvent(new Event('selectionchange')));
    const before = useEditorStore.getState().cursorPosition!;
    type(node, (text) => {
      text.insertData('some '.length, 'new ');
      document.getSelection()!.collapse(text, 'some new '.length);
    });
    inAct(() => document.dispatchEvent(new Event('selectionchange')));
    expect(useEditorStore.getState().cursorPosition).toEqual(before);
    inAct(settle);
    expect(useEditorStore.getState().cursorPosition).toEqual({ start: before.start + 4, end: before.start + 4 });
  });

  it('jumps to a heading line, highlighting it for a while', () => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    open('intro\n\n# One\n\ntext\n\n## Two\n\nend\n');
    // jsdom lays nothing out and cannot scroll smoothly.
    const scroller = frame.query<HTMLElement>('.wysiwyg-view')!;
    const scrollTo = vi.fn();
    Object.assign(scroller, { scrollTo });
    inAct(() => useEditorStore.getState().setScrollToLine({ line: 7, seq: 1 }));
    const heading = editor().querySelector('h2')!;
    expect(heading.classList.contains('search-highlight')).toBe(true);
    expect(log).toHaveBeenCalledWith('[WysiwygEditor] ✅ 标题精确跳转 → 2级标题');
    expect(scrollTo).toHaveBeenCalledWith({ top: 0, behavior: 'smooth' });
    expect(useEditorStore.getState().scrollToLine).toBeNull();
    inAct(() => vi.advanceTimersByTime(8000));
    expect(heading.classList.contains('search-highlight')).toBe(false);
    inAct(() => useEditorStore.getState().setScrollToLine({ line: 5, seq: 2 }));
    expect(log).toHaveBeenCalledWith(expect.stringMatching(/^\[WysiwygEditor\] ✅ 按比例滚动 → ratio=0\.4444, scrollTop=0px/));
    log.mockRestore();
  });
});

describe('the editing commands in the rich view', () => {
  type Commands = ReturnType<typeof renderWithServices>['services']['commands'];
  it.each<[string, string, string, (commands: Commands) => void, string]>([
    ['a heading from the caret\'s line', 'one\ntwo\nthree\n', 'two', (c) => c.setHeading(2), 'one\n\n## two\n\nthree\n'],
    ['a heading back to a paragraph', '## two\n', 'two', (c) => c.setHeading(0), 'two\n'],
    ['a paragraph up to level 1', 'text\n', 'text', (c) => c.increaseHeadingLevel(), '# text\n'],
    ['a level-1 heading stays', '# text\n', 'text', (c) => c.increaseHeadingLevel(), '# text\n'],
    ['a heading one level down', '## text\n', 'text', (c) => c.decreaseHeadingLevel(), '### text\n'],
    ['a quote around a paragraph', 'said\n', 'said', (c) => c.insertQuote(), '> said\n'],
    ['a quote taken away', '> said\n', 'said', (c) => c.insertQuote(), 'said\n'],
    ['a bullet list', 'item\n', 'item', (c) => c.insertUnorderedList(), '- item\n'],
    ['a numbered item taken out of its list', '1. a\n2. b\n3. c\n', 'b', (c) => c.insertOrderedList(), '1. a\n\nb\n\n3. c\n'],
    ['a task', 'buy\n', 'buy', (c) => c.insertTaskList(), '- [ ] buy\n'],
    ['a task ticked', '- [ ] buy\n- [ ] sell\n', 'sell', (c) => c.toggleTaskStatus(), '- [ ] buy\n- [x] sell\n'],
    ['a code block of a paragraph', 'let a = 1;\n', 'let', (c) => c.insertCodeBlock(), '```\nlet a = 1;\n```\n'],
    ['a table below, the text kept', 'keep\n', 'keep', (c) => c.insertTable(), 'keep\n\n| Header 1 | Header 2 | Header 3 |\n| --- | --- | --- |\n| Cell 1 | Cell 2 | Cell 3 |\n'],
    ['a formula block below', 'keep\n', 'keep', (c) => c.insertFormulaBlock(), 'keep\n\n$$\n\n$$\n'],
    ['a paragraph below, empty until typed in', 'a\n\nb\n', 'a', (c) => c.insertParagraphBelow(), 'a\n\nb\n'],
    ['bold around the selection', 'a word here\n', 'word', (c) => c.wrapSelection('**'), 'a **word** here\n'],
  ])('%s', (_name, text, where, command, expected) => {
    open(text);
    editor().focus();
    caretAt(where, { select: where === 'word' });
    inAct(() => command(frame.services.commands));
    expect(active().content).toBe(expected);
  });

  it('leave other blocks as written and are one undo step', () => {
    open('* star\n\nplain\n\n1) paren\n');
    editor().focus();
    caretAt('plain');
    inAct(() => frame.services.commands.setHeading(1));
    expect(active().content).toBe('* star\n\n# plain\n\n1) paren\n');
    inAct(() => frame.services.commands.undo());
    expect(active().content).toBe('* star\n\nplain\n\n1) paren\n');
  });

  it('change nothing without a selection in the view', () => {
    open('text\n');
    document.getSelection()!.removeAllRanges();
    inAct(() => frame.services.commands.setHeading(1));
    expect(active().content).toBe('text\n');
  });

  it('cut and paste of the Edit menu go through the view like typing', async () => {
    open('keep cut me\n');
    editor().focus();
    caretAt('cut me', { select: true });
    await inAct(async () => {
      frame.services.actions.run('cut');
      await vi.advanceTimersByTimeAsync(10);
    });
    rest();
    expect(frame.clipboard.written).toEqual(['cut me']);
    expect(active().content).toBe('keep \n');
    caretAt('keep');
    await inAct(async () => {
      frame.services.actions.run('paste');
      await vi.advanceTimersByTimeAsync(10);
    });
    rest();
    expect(active().content).toBe('cut mekeep \n');
  });

  describe('at the boundary of the groups that hold the blocks', () => {
    // A setext title, then paragraphs: the last of the first group and the first of the second are edited.
    const lastOfFirst = `Paragraph ${BLOCKS_PER_GROUP - 1}.`;
    const firstOfSecond = `Paragraph ${BLOCKS_PER_GROUP}.`;
    const text = `Top\n===\n\n${Array.from({ length: BLOCKS_PER_GROUP + 1 }, (_, at) => `Paragraph ${at + 1}.`).join('\n\n')}\n`;

    it.each<[string, string, (commands: Commands) => void, string, string]>([
      ['a heading from the first paragraph of a group', firstOfSecond, (c) => c.setHeading(2), firstOfSecond, `## ${firstOfSecond}`],
      ['a quote around the last paragraph of a group', lastOfFirst, (c) => c.insertQuote(), lastOfFirst, `> ${lastOfFirst}`],
      [
        'a table below the last block of a group',
        lastOfFirst,
        (c) => c.insertTable(),
        lastOfFirst,
        `${lastOfFirst}\n\n| Header 1 | Header 2 | Header 3 |\n| --- | --- | --- |\n| Cell 1 | Cell 2 | Cell 3 |`,
      ],
    ])('%s', (_name, where, command, from, to) => {
      open(text);
      editor().focus();
      caretAt(where);
      inAct(() => command(frame.services.commands));
      expect(active().content).toBe(text.replace(`${from}\n`, `${to}\n`));
    });

    it('a cut over the boundary changes the two paragraphs it touches', async () => {
      open(text);
      editor().focus();
      const start = caretAt(lastOfFirst);
      const end = caretAt(firstOfSecond);
      const range = document.createRange();
      range.setStart(start, 4);
      range.setEnd(end, 4);
      document.getSelection()!.removeAllRanges();
      document.getSelection()!.addRange(range);
      await inAct(async () => {
        frame.services.actions.run('cut');
        await vi.advanceTimersByTimeAsync(10);
      });
      rest();
      expect(active().content).toBe(text.replace(`${lastOfFirst}\n\n${firstOfSecond}`, `Para\n\n${firstOfSecond.slice(4)}`));
    });
  });
});
