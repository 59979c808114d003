import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useEditorStore } from '../../stores/editorStore';
import { AppFrame } from '../frame/AppFrame';
import { buttonByText, click, inAct, pressKey, renderWithServices, sourceText, sourceView, typeInto } from '../testHarness';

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
