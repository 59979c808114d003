import { describe, expect, it } from 'vitest';
import { judgeDiskChange, sameDiskState, type DiskLook, type WatchedDocument } from './diskChanges';
import type { DiskState } from './shellFiles';
import { PLAIN_TEXT_FORMAT } from './textFileFormat';

const state = (hash: string, modified = '1.0', identity = '8:1'): DiskState => ({
  exists: true,
  identity,
  size: hash.length,
  modified,
  hash,
});
const read = (text: string, at: DiskState): DiskLook => ({ exists: true, text, format: PLAIN_TEXT_FORMAT, state: at });
const gone: DiskLook = { exists: false };

const asRead: WatchedDocument = { content: 'read', isModified: false, diskState: state('h-read') };
const edited: WatchedDocument = { content: 'my edits', isModified: true, diskState: state('h-read') };
const deleted: WatchedDocument = { content: 'my edits', isModified: true, diskState: { exists: false } };

describe('judgeDiskChange', () => {
  it.each([
    { case: 'the file as last seen', document: edited, look: read('read', state('h-read')), verdict: 'unchanged' },
    { case: 'only touched, unmodified', document: asRead, look: read('read', state('h-read', '2.0')), verdict: 'restated' },
    { case: 'only touched, modified', document: edited, look: read('read', state('h-read', '2.0')), verdict: 'restated' },
    {
      case: 'rewritten alike as another file',
      document: edited,
      look: read('read', state('h-read', '1.0', '8:2')),
      verdict: 'restated',
    },
    { case: 'now holds the user\'s text', document: edited, look: read('my edits', state('h-mine', '2.0')), verdict: 'restated' },
    { case: 'new text, unmodified', document: asRead, look: read('theirs', state('h-theirs', '2.0')), verdict: 'reload' },
    { case: 'new text, modified', document: edited, look: read('theirs', state('h-theirs', '2.0')), verdict: 'conflict' },
    { case: 'new text of the same size and time', document: edited, look: read('theirs', state('h-other')), verdict: 'conflict' },
    { case: 'deleted', document: edited, look: gone, verdict: 'deleted' },
    { case: 'deleted, unmodified', document: asRead, look: gone, verdict: 'deleted' },
    { case: 'still gone', document: deleted, look: gone, verdict: 'unchanged' },
    { case: 'back with other text', document: deleted, look: read('theirs', state('h-theirs')), verdict: 'conflict' },
    { case: 'back with the user\'s text', document: deleted, look: read('my edits', state('h-mine')), verdict: 'restated' },
    { case: 'never seen on disk', document: { content: 'x', isModified: false }, look: read('y', state('h-y')), verdict: 'reload' },
  ])('$case: $verdict', ({ document, look, verdict }) => {
    expect(judgeDiskChange(document, look).kind).toBe(verdict);
  });

  it.each([
    { case: 'touched under unmodified text', document: asRead, look: read('read', state('h-read', '2.0')), saved: true },
    { case: 'touched under unsaved edits', document: edited, look: read('read', state('h-read', '2.0')), saved: false },
    { case: 'written with the user\'s text', document: edited, look: read('my edits', state('h-mine')), saved: true },
  ])('a restated file takes the new state; saved only when it holds the text: $case', ({ document, look, saved }) => {
    expect(judgeDiskChange(document, look)).toEqual({ kind: 'restated', state: look.exists && look.state, saved });
  });

  it('a reload carries the text, its format and the new state', () => {
    const look = read('theirs', state('h-theirs', '2.0'));
    expect(judgeDiskChange(asRead, look)).toEqual({ kind: 'reload', text: 'theirs', format: PLAIN_TEXT_FORMAT, state: state('h-theirs', '2.0') });
  });
});

describe('sameDiskState', () => {
  it.each([
    { a: state('h'), b: state('h'), same: true },
    { a: { exists: false } as DiskState, b: { exists: false } as DiskState, same: true },
    { a: state('h'), b: state('h', '1.5'), same: false },
    { a: state('h'), b: state('h', '1.0', '9:1'), same: false },
    { a: state('h'), b: state('g'), same: false },
    { a: state('h'), b: { exists: false } as DiskState, same: false },
    { a: state('h'), b: undefined, same: false },
  ])('$a.hash/$a.modified vs $b.hash/$b.modified: $same', ({ a, b, same }) => {
    expect(sameDiskState(a, b)).toBe(same);
  });
});
