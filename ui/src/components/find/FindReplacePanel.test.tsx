import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useEditorStore } from '../../stores/editorStore';
import { AppFrame } from '../frame/AppFrame';
import { TYPING_PAUSE_MS } from '../../actions/editing/typingBuffer';
import { buttonByText, click, inAct, pressKey, renderWithServices, selectInSource, sourceText, sourceView, typeInto, typeIntoSource } from '../testHarness';

let frame: ReturnType<typeof renderWithServices>;

beforeEach(() => {
  vi.useFakeTimers();
  // The panel is shown over the source field here; the rich view has tests of its own.
  frame = renderWithServices(<AppFrame />, {}, () => useEditorStore.getState().setViewMode('source'));
});
afterEach(() => {
  frame.unmount();
  vi.useRealTimers();
});

/** A document holding `text`, with the find panel opened by its chord (Ctrl+H: with the replace row). */
function openPanel(text: string, key: 'f' | 'h' = 'h') {
  inAct(() => {
    const document = frame.services.documents.newFile();
    useEditorStore.getState().updateFileContent(document.id, text);
  });
  pressKey({ key, ctrlKey: true });
}

const field = (placeholder: string) => frame.query<HTMLInputElement>(`.find-panel input[placeholder="${placeholder}"]`)!;
const count = () => frame.text('[data-testid="find-count"]');
const check = (label: string) => click([...document.querySelectorAll('.find-option')].find((option) => option.textContent === label)!);
/** Lets the next frame come, when the first match is shown. */
const nextFrame = () => inAct(() => vi.advanceTimersByTime(20));
const selected = () => {
  const { from, to } = sourceView().state.selection.main;
  return sourceText().slice(0, from) + '[' + sourceText().slice(from, to) + ']' + sourceText().slice(to);
};

function search(query: string) {
  typeInto(field('查找'), query);
  nextFrame();
}

describe('the find panel', () => {
  it('opens with its query field focused, as "查找" or with the replace row', () => {
    openPanel('text', 'f');
    expect(frame.text('.find-header')).toBe('查找✕');
    expect(document.activeElement).toBe(field('查找'));
    expect(field('替换为')).toBeNull();
    pressKey({ key: 'h', ctrlKey: true });
    expect(frame.text('.find-header')).toBe('查找和替换✕');
    expect(field('替换为')).not.toBeNull();
  });

  it('counts overlapping matches and shows the first without taking the focus from the query', () => {
    openPanel('xaaaax');
    expect(count()).toBe('无匹配');
    expect(buttonByText('↓').disabled).toBe(true);
    search('aa');
    expect(count()).toBe('1 / 3');
    expect(selected()).toBe('x[aa]aax');
    expect(document.activeElement).toBe(field('查找'));
  });

  it('steps with Enter and Shift+Enter, wrapping at both ends', () => {
    openPanel('one two one two one');
    search('one');
    const steps: string[] = [];
    for (const shiftKey of [false, false, false, true, true]) {
      pressKey({ key: 'Enter', shiftKey }, field('查找'));
      steps.push(`${count()} ${selected().indexOf('[')}`);
    }
    expect(steps).toEqual(['2 / 3 8', '3 / 3 16', '1 / 3 0', '3 / 3 16', '2 / 3 8']);
  });

  it('keeps a step taken before the frame that shows the first match', () => {
    openPanel('one two one two one');
    typeInto(field('查找'), 'one');
    pressKey({ key: 'Enter', shiftKey: true }, field('查找'));
    nextFrame();
    expect(count()).toBe('3 / 3');
    expect(selected().indexOf('[')).toBe(16);
  });

  it('counts again after a typing pause in the document without moving its caret; a new query shows its first match', () => {
    openPanel('one two one');
    search('one');
    expect(selected()).toBe('[one] two one');
    selectInSource(7);
    typeIntoSource(' one', { replaceSelection: true });
    inAct(() => vi.advanceTimersByTime(TYPING_PAUSE_MS));
    nextFrame();
    expect(count()).toBe('1 / 3');
    expect(selected()).toBe('one two one[] one');

    typeInto(field('查找'), 'one one');
    nextFrame();
    expect(count()).toBe('1 / 1');
    expect(selected()).toBe('one two [one one]');
  });

  it('keeps the current match, or the last one left, when the text changes under it', () => {
    openPanel('a x a x a');
    search('a');
    pressKey({ key: 'Enter', shiftKey: true }, field('查找'));
    expect(count()).toBe('3 / 3');
    inAct(() => useEditorStore.getState().updateFileContent(useEditorStore.getState().activeFileId!, 'a x a'));
    nextFrame();
    expect(count()).toBe('2 / 2');
    expect(selected()).toBe('a x a[]');
  });

  it.each([
    ['case counts when asked', 'Cat cat CAT', 'cat', ['区分大小写'], '1 / 1'],
    ['whole words skip longer words and "_" joins, not CJK characters', 'cats _cat cat, 猫cat', 'cat', ['全字匹配'], '1 / 2'],
    ['both options at once', 'Cat cat cats', 'cat', ['区分大小写', '全字匹配'], '1 / 1'],
  ])('%s', (_, text, query, options, shown) => {
    openPanel(text);
    search(query);
    options.forEach(check);
    nextFrame();
    expect(count()).toBe(shown);
  });

  it('replaces the second of three and then shows the first remaining match', () => {
    openPanel('one two one two one');
    search('one');
    pressKey({ key: 'Enter' }, field('查找'));
    typeInto(field('替换为'), '1');
    click(buttonByText('替换'));
    nextFrame();
    expect(sourceText()).toBe('one two 1 two one');
    expect(count()).toBe('1 / 2');
    expect(selected()).toBe('[one] two 1 two one');
  });

  it('replaces all non-overlapping matches as one undo step', () => {
    openPanel('aaaa and aaa');
    search('aa');
    expect(count()).toBe('1 / 5');
    typeInto(field('替换为'), 'b');
    click(buttonByText('全部替换'));
    nextFrame();
    expect(sourceText()).toBe('bb and ba');
    expect(count()).toBe('无匹配');
    expect(frame.text('.toast-message')).toBe('已替换 3 处');

    pressKey({ key: 'z', ctrlKey: true });
    expect(sourceText()).toBe('aaaa and aaa');
    nextFrame();
    expect(count()).toBe('1 / 5');
  });

  it('closes with Escape from either field, giving the focus back to the editor', () => {
    openPanel('text');
    pressKey({ key: 'Escape' }, field('替换为'));
    expect(frame.query('.find-panel')).toBeNull();
    expect(document.activeElement).toBe(sourceView().contentDOM);
  });
});

describe('the find panel over the rich view', () => {
  const editor = () => frame.query<HTMLElement>('.wysiwyg-editor[contenteditable="true"]')!;
  const selectionInEditor = () => editor().contains(document.getSelection()!.anchorNode);
  let scrolledTo: string[];
  beforeEach(() => {
    scrolledTo = [];
    // jsdom lays nothing out and has no scrolling.
    Element.prototype.scrollIntoView = function (this: Element) {
      scrolledTo.push(this.textContent ?? '');
    };
  });

  it('marks matches without moving the selection into the view, which would take the focus from the query', () => {
    openPanel('Alpha beta\n\nalpha gamma', 'f');
    inAct(() => useEditorStore.getState().setViewMode('wysiwyg'));
    field('查找').focus();
    search('alpha');
    expect(count()).toBe('1 / 2');
    pressKey({ key: 'Enter' }, field('查找'));
    expect(count()).toBe('2 / 2');
    expect(scrolledTo).toEqual(['Alpha beta', 'alpha gamma']);
    expect(selectionInEditor()).toBe(false);
    expect(document.activeElement).toBe(field('查找'));

    pressKey({ key: 'Escape' }, field('查找'));
    const selection = document.getSelection()!;
    expect(selectionInEditor()).toBe(true);
    expect(selection.toString()).toBe('alpha');
    expect(selection.getRangeAt(0).endContainer.textContent).toBe('alpha gamma');
  });
});
