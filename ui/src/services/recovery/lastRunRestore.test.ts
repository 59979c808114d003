import { describe, expect, it } from 'vitest';
import { fileDocument } from '../../testing/recoveryWorld';
import { restoreLastRun, type LastRun } from './lastRunRestore';
import { textFingerprint, type DocumentRecord, type TabRecord } from './recoveryRecords';

const read = (files: Record<string, string>) => async (path: string) => {
  if (!(path in files)) throw new Error(`Failed to read file: '${path}': No such file or directory`);
  return fileDocument(path, files[path]);
};

const tab = (id: string, path = ''): TabRecord => ({ id, path, name: path ? path.slice(path.lastIndexOf('/') + 1) : `${id}.md`, caret: null });
const unsaved = (id: string, path: string, content: string, base: string | null = null): DocumentRecord => ({
  id,
  path,
  name: path ? path.slice(path.lastIndexOf('/') + 1) : `${id}.md`,
  content,
  base,
});

/** Each document as "name|path|content", with "*" after the name when modified. */
const shown = (documents: { name: string; path: string; content: string; isModified: boolean }[]) =>
  documents.map((document) => `${document.name}${document.isModified ? '*' : ''}|${document.path}|${document.content}`);

describe('bringing back the last run', () => {
  it.each<{ name: string; files: Record<string, string>; run: LastRun; documents: string[]; active: string | null; recovered?: string[]; changed?: string[]; missing?: string[] }>([
    {
      name: 'an untitled document comes back with its text, modified',
      files: {},
      run: { session: { tabs: [tab('u')], activeId: 'u', viewMode: 'source' }, unsaved: [unsaved('u', '', 'draft')] },
      documents: ['u.md*||draft'],
      active: 'u',
      recovered: ['u.md'],
    },
    {
      name: 'a file that still holds the text the edits were made on takes the edits back',
      files: { '/d/a.md': 'old' },
      run: { session: { tabs: [tab('a', '/d/a.md')], activeId: 'a', viewMode: 'wysiwyg' }, unsaved: [unsaved('a', '/d/a.md', 'old, edited', textFingerprint('old'))] },
      documents: ['a.md*|/d/a.md|old, edited'],
      active: 'a',
      recovered: ['a.md'],
    },
    {
      name: 'a file changed since opens as it is now, the edits beside it as a document of their own',
      files: { '/d/a.md': 'changed by another program' },
      run: { session: { tabs: [tab('a', '/d/a.md')], activeId: 'a', viewMode: 'wysiwyg' }, unsaved: [unsaved('a', '/d/a.md', 'old, edited', textFingerprint('old'))] },
      documents: ['a.md|/d/a.md|changed by another program', 'a（未保存的改动）.md*||old, edited'],
      active: 'a',
      recovered: ['a.md'],
      changed: ['a.md'],
    },
    {
      name: 'a file gone since keeps its edits and its path',
      files: {},
      run: { session: { tabs: [tab('a', '/d/a.md')], activeId: 'a', viewMode: 'wysiwyg' }, unsaved: [unsaved('a', '/d/a.md', 'edited', textFingerprint('old'))] },
      documents: ['a.md*|/d/a.md|edited'],
      active: 'a',
      recovered: ['a.md'],
    },
    {
      name: 'tabs without unsaved text open their files as they are; a missing one is left out and named',
      files: { '/d/a.md': 'A', '/d/c.md': 'C' },
      run: { session: { tabs: [tab('a', '/d/a.md'), tab('b', '/d/b.md'), tab('c', '/d/c.md'), tab('e')], activeId: 'c', viewMode: 'split' }, unsaved: [] },
      documents: ['a.md|/d/a.md|A', 'c.md|/d/c.md|C'],
      active: 'c',
      missing: ['/d/b.md'],
    },
    {
      name: 'the active tab gone, the last one is active',
      files: { '/d/a.md': 'A' },
      run: { session: { tabs: [tab('a', '/d/a.md'), tab('b', '/d/b.md')], activeId: 'b', viewMode: 'split' }, unsaved: [] },
      documents: ['a.md|/d/a.md|A'],
      active: 'a',
      missing: ['/d/b.md'],
    },
    {
      name: 'unsaved text of a tab the run did not list (killed before writing its tabs) comes back last',
      files: { '/d/a.md': 'A' },
      run: { session: { tabs: [tab('a', '/d/a.md')], activeId: 'a', viewMode: 'wysiwyg' }, unsaved: [unsaved('late', '', 'typed at once')] },
      documents: ['a.md|/d/a.md|A', 'late.md*||typed at once'],
      active: 'a',
      recovered: ['late.md'],
    },
    {
      name: 'no tabs written at all: the unsaved texts still come back',
      files: {},
      run: { session: null, unsaved: [unsaved('x', '', 'X'), unsaved('y', '', 'Y')] },
      documents: ['x.md*||X', 'y.md*||Y'],
      active: 'y',
      recovered: ['x.md', 'y.md'],
    },
    {
      name: 'a file listed twice opens once',
      files: { '/d/a.md': 'A' },
      run: { session: { tabs: [tab('a', '/d/a.md'), tab('a2', '/d/a.md')], activeId: 'a2', viewMode: 'wysiwyg' }, unsaved: [] },
      documents: ['a.md|/d/a.md|A'],
      active: 'a',
    },
  ])('$name', async ({ files, run, documents, active, recovered = [], changed = [], missing = [] }) => {
    const restored = await restoreLastRun(run, read(files));
    expect(shown(restored.documents)).toEqual(documents);
    expect(restored.activeId).toBe(active);
    expect(restored.recovered).toEqual(recovered);
    expect(restored.changedOnDisk).toEqual(changed);
    expect(restored.missing).toEqual(missing);
  });

  it('keeps the ids of the tabs, their carets and the view mode', async () => {
    const restored = await restoreLastRun(
      {
        session: {
          tabs: [{ ...tab('a', '/d/a.md'), caret: { start: 3, end: 5 } }, tab('u')],
          activeId: 'a',
          viewMode: 'split',
        },
        unsaved: [unsaved('u', '', 'draft')],
      },
      read({ '/d/a.md': 'A text' }),
    );
    expect(restored.documents.map((document) => document.id)).toEqual(['a', 'u']);
    expect([...restored.carets]).toEqual([['a', { start: 3, end: 5 }]]);
    expect(restored.viewMode).toBe('split');
  });
});
