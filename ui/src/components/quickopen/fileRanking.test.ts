import { describe, expect, it } from 'vitest';
import { indexFolderFiles, pathInFolder, rankFiles } from './fileRanking';

const FOLDER = '/home/writer/notes';
const FILES = [
  'README.md',
  'drafts/plan-for-spring.md',
  'drafts/old/plan.md',
  'journal/2026-03-01.md',
  'journal/2026-03-02.md',
  'projects/planet/overview.md',
  'projects/inkpress/todo.txt',
];
const index = indexFolderFiles(FOLDER, FILES);
const at = (relative: string) => pathInFolder(FOLDER, relative);
const relatives = (query: string, recent: string[] = [], limit?: number) =>
  rankFiles(query, index, recent.map(at), limit).map((file) => file.relative);

describe('rankFiles', () => {
  it.each([
    // The characters in order, anywhere in the path below the folder; a whole name part wins.
    { query: 'plan', first: 'drafts/old/plan.md' },
    { query: 'overview', first: 'projects/planet/overview.md' },
    { query: 'todo', first: 'projects/inkpress/todo.txt' },
    // Letters spread over the path, in order.
    { query: 'jr0302', first: 'journal/2026-03-02.md' },
    // Words separated by a blank match on their own, in any order.
    { query: 'spring plan', first: 'drafts/plan-for-spring.md' },
    { query: 'PLAN OLD', first: 'drafts/old/plan.md' },
  ])('puts the best match of "$query" first', ({ query, first }) => {
    expect(relatives(query)[0]).toBe(first);
  });

  it('finds nothing for characters no path has in that order', () => {
    expect(relatives('zzq')).toEqual([]);
    expect(relatives('mdplan')).toEqual([]);
  });

  it('lists the recent files that match first, most recent first, then the others by match', () => {
    const recent = ['projects/planet/overview.md', 'drafts/plan-for-spring.md'];
    const found = relatives('plan', recent);
    expect(found.slice(0, 2)).toEqual(recent);
    expect(found).toContain('drafts/old/plan.md');
    expect(new Set(found).size).toBe(found.length);
    // A recent file that does not match stays out.
    expect(relatives('journal', ['README.md'])).not.toContain('README.md');
  });

  it('lists the recent files, then the folder in its order, for an empty query', () => {
    expect(relatives('  ', ['journal/2026-03-02.md', 'elsewhere.md'])).toEqual([
      'journal/2026-03-02.md',
      ...FILES.filter((file) => file !== 'journal/2026-03-02.md'),
    ]);
  });

  it('stops at the limit, recent files included', () => {
    expect(relatives('md', ['README.md'], 3)).toHaveLength(3);
    expect(relatives('md', ['README.md'], 3)[0]).toBe('README.md');
    expect(relatives('', ['README.md', 'drafts/old/plan.md'], 1)).toEqual(['README.md']);
  });

  it('marks the matched characters of the path and opens the whole path', () => {
    const [file] = rankFiles('todo', index, []);
    expect(file.path).toBe('/home/writer/notes/projects/inkpress/todo.txt');
    expect(file.matched.map((position) => file.relative[position]).join('')).toBe('todo');
  });

  it('joins paths below the root folder with one separator', () => {
    expect(pathInFolder('/', 'a.md')).toBe('/a.md');
    expect(pathInFolder('/notes/', 'a.md')).toBe('/notes/a.md');
  });
});
