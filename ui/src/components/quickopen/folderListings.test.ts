import { describe, expect, it } from 'vitest';
import { createFolderListings, OPENABLE_EXTENSIONS } from './folderListings';

/** A folder whose listing the test sets, counting the walks asked of the core. */
function folderOf(initial: string[]) {
  let files = initial;
  const asked: { folder: string; extensions: readonly string[] }[] = [];
  const listings = createFolderListings({
    listFiles: async (folder, extensions) => {
      asked.push({ folder, extensions });
      return [...files];
    },
  });
  return { listings, asked, change: (next: string[]) => (files = next) };
}

describe('createFolderListings', () => {
  it('asks the core for the documents, shares a walk asked for twice, and keeps what it found', async () => {
    const { listings, asked } = folderOf(['a.md', 'b/c.md']);
    expect(listings.cached('/notes')).toBeNull();
    const [first, second] = await Promise.all([listings.walk('/notes'), listings.walk('/notes')]);
    expect(asked).toEqual([{ folder: '/notes', extensions: OPENABLE_EXTENSIONS }]);
    expect(second).toBe(first);
    expect(listings.cached('/notes')).toBe(first);
    expect(first.files.map((file) => file.path)).toEqual(['/notes/a.md', '/notes/b/c.md']);
  });

  it('keeps the index of a folder walked again unchanged, and makes a new one when it changed', async () => {
    const { listings, asked, change } = folderOf(['a.md']);
    const first = await listings.walk('/notes');
    expect(await listings.walk('/notes')).toBe(first);
    change(['a.md', 'new.md']);
    const changed = await listings.walk('/notes');
    expect(changed).not.toBe(first);
    expect(changed.files.map((file) => file.relative)).toEqual(['a.md', 'new.md']);
    expect(listings.cached('/notes')).toBe(changed);
    expect(asked).toHaveLength(3);
  });
});
