import { beforeEach, describe, expect, it } from 'vitest';
import type { EditingSurface, SourceField } from '../../actions/editing/editingSurfaces';
import { createEditorStore, type TextRange, type ViewMode } from '../../stores/editorStore';
import { fileDocument } from '../../testing/recoveryWorld';
import { createViewPlaces } from './viewPlaces';

beforeEach(() => localStorage.clear());

const TEXT = 'one\ntwo\nthree\nfour';

/** The store with documents a and b (b active), the view places following it, and a source field to show. */
function setUp(viewMode: ViewMode) {
  const editor = createEditorStore();
  editor.getState().setViewMode(viewMode);
  editor.getState().addFile(fileDocument('/d/a.md', TEXT, 'a'));
  editor.getState().addFile(fileDocument('/d/b.md', TEXT, 'b'));
  let shown: EditingSurface | null = null;
  const calls: string[] = [];
  const places = createViewPlaces({ editor, surface: () => shown, afterLayout: (step) => step() });
  editor.subscribe(places.observe);
  /** A source field for `id` appears and tells its first selection, as the real one does when made. */
  const showField = (id: string) => {
    shown = {
      kind: 'source',
      documentId: id,
      text: () => TEXT,
      select: (range: TextRange) => calls.push(`select ${range.start}-${range.end}`),
      scrollLineTo: (offset: number) => (calls.push(`scroll to ${offset}`), 0),
      geometry: () => ({ rowHeight: 20, visibleHeight: 400 }),
    } as unknown as SourceField;
    editor.getState().setSelection({ start: 0, end: 0 }, '');
  };
  return { editor, places, calls, showField, request: () => editor.getState().scrollToLine?.line ?? null };
}

describe('putting a caret back', () => {
  it.each<[string, TextRange, number | null]>([
    ['a caret on line 3 brings line 3 into view', { start: 9, end: 9 }, 3],
    ['a selection counts from its start', { start: 4, end: 12 }, 2],
    ['a caret on the first line needs no jump', { start: 2, end: 2 }, null],
  ])('in the rich view, %s', (_, caret, line) => {
    const { places, request } = setUp('wysiwyg');
    places.place('b', caret);
    expect(request()).toBe(line);
  });

  it('in the source view, once the field is made: the caret, scrolled into view', () => {
    const { places, calls, showField } = setUp('source');
    places.place('b', { start: 9, end: 11 });
    expect(calls).toEqual([]);
    showField('b');
    expect(calls).toEqual(['select 9-11', 'scroll to 9']);
    // Only once: later selections are the user's.
    showField('b');
    expect(calls).toHaveLength(2);
  });

  it('a caret beyond the text (the file got shorter) goes to its end', () => {
    const { places, calls, showField } = setUp('split');
    places.place('b', { start: 90, end: 95 });
    showField('b');
    expect(calls).toEqual([`select ${TEXT.length}-${TEXT.length}`, `scroll to ${TEXT.length}`]);
  });

  it('the caret of a tab not shown waits for it, and is remembered meanwhile', async () => {
    const { editor, places, calls, showField } = setUp('source');
    places.place('a', { start: 4, end: 4 });
    showField('b');
    expect(calls).toEqual([]);
    expect(places.caretOf('a')).toEqual({ start: 4, end: 4 });
    editor.getState().setActiveFile('a');
    showField('a');
    expect(calls).toEqual(['select 4-4', 'scroll to 4']);
  });

  it("follows the active document's caret", () => {
    const { editor, places } = setUp('source');
    editor.getState().setSelection({ start: 5, end: 7 }, 'wo');
    editor.getState().setActiveFile('a');
    editor.getState().setSelection({ start: 1, end: 1 }, '');
    expect([places.caretOf('a'), places.caretOf('b')]).toEqual([{ start: 1, end: 1 }, { start: 5, end: 7 }]);
  });
});
