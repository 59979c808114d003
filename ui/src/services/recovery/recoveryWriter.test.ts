import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeRecoveryDisk } from '../../testing/fakeRecoveryDisk';
import { createRecoveryWorld, QUIET_MS, untitledDocument } from '../../testing/recoveryWorld';
import { documentFileName, textFingerprint } from './recoveryRecords';
import { RECOVERY_TIMING } from './recoveryWriter';

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
});
afterEach(() => vi.useRealTimers());

const advance = (ms: number) => vi.advanceTimersByTimeAsync(ms);

/** A run with an untitled document and the file /d/a.md open (a.md active), its first writes done. */
async function runningWorld() {
  const world = createRecoveryWorld(new Map([['/d/a.md', '# A\n']]));
  world.newUntitled('u');
  world.open('/d/a.md');
  await world.recovery.start();
  await advance(QUIET_MS);
  world.folder.take();
  return world;
}

type World = Awaited<ReturnType<typeof runningWorld>>;

describe('the recovery folder follows the documents', () => {
  it.each<[string, (world: World) => void, string[]]>([
    ['typing in an untitled document writes its text', (w) => w.type('Untitled.md', 'draft'), ['write doc-u.json']],
    ['typing in a file writes its text', (w) => w.type('a.md', '# A!\n'), ['write doc-a.json']],
    ['typing and saving within a pause writes nothing', (w) => (w.type('a.md', '# A!\n'), w.save('a.md')), []],
    ['showing another tab writes the tabs', (w) => w.editor.getState().setActiveFile(w.byName('Untitled.md').id), ['write session.json']],
    ['moving the caret writes the tabs', (w) => w.editor.getState().setCursorPosition({ start: 2, end: 2 }), ['write session.json']],
    ['closing an unmodified file keeps it for reopening', (w) => w.close('a.md'), ['write session.json', 'write closed.json']],
    ['closing an untitled document never typed in keeps nothing', (w) => w.close('Untitled.md'), ['write session.json']],
    [
      'an imported document, never saved, is kept as it comes',
      (w) => w.editor.getState().addFile({ ...untitledDocument('import-1', 'report.md'), content: '# Report' }),
      ['write doc-import-1.json', 'write session.json'],
    ],
  ])('%s', async (_, change, written) => {
    const world = await runningWorld();
    change(world);
    await advance(QUIET_MS);
    expect(world.folder.take()).toEqual(written);
  });

  it.each<[string, (world: World) => void, string[]]>([
    ['saving removes the text', (w) => w.save('a.md'), ['remove doc-a.json']],
    ['closing moves the text to the closed tabs, written before its file goes', (w) => w.close('a.md'), ['write session.json', 'write closed.json', 'remove doc-a.json']],
    ['a reload from disk over the edits removes the text', (w) => w.editor.getState().updateFile('a', { content: '# B\n', isModified: false }), ['remove doc-a.json']],
  ])('a file typed in, then %s', async (_, change, written) => {
    const world = await runningWorld();
    world.type('a.md', '# A!\n');
    await advance(QUIET_MS);
    expect(world.folder.take()).toEqual(['write doc-a.json']);
    change(world);
    await advance(QUIET_MS);
    expect(world.folder.take()).toEqual(written);
  });

  it('records the text with the file text it was made on', async () => {
    const world = await runningWorld();
    world.type('a.md', '# A, typed\n');
    await advance(QUIET_MS);
    expect(world.folder.json(documentFileName('a'))).toEqual({
      id: 'a',
      path: '/d/a.md',
      name: 'a.md',
      content: '# A, typed\n',
      base: textFingerprint('# A\n'),
    });
    expect(world.folder.json('session.json')).toEqual({
      tabs: [
        { id: 'u', path: '', name: 'Untitled.md', caret: null },
        { id: 'a', path: '/d/a.md', name: 'a.md', caret: null },
      ],
      activeId: 'a',
      viewMode: 'wysiwyg',
    });
  });

  it('writes a second after the last key, and at least every few seconds while typing goes on', async () => {
    const world = await runningWorld();
    world.type('a.md', 'one');
    await advance(QUIET_MS - 1);
    world.type('a.md', 'two');
    await advance(QUIET_MS - 1);
    expect(world.folder.take()).toEqual([]);
    await advance(1);
    expect(world.folder.take()).toEqual(['write doc-a.json']);
    expect(world.folder.json(documentFileName('a'))).toMatchObject({ content: 'two' });

    // A key every 200 ms for 12 s.
    const writesAt: number[] = [];
    for (let elapsed = 200; elapsed <= 12_000; elapsed += 200) {
      world.type('a.md', `key ${elapsed}`);
      await advance(200);
      if (world.folder.take().length > 0) writesAt.push(elapsed);
    }
    expect(writesAt).toEqual([RECOVERY_TIMING.longestMs, 2 * RECOVERY_TIMING.longestMs]);
  });

  it('writes at once when asked (the window closes), and nothing twice', async () => {
    const world = await runningWorld();
    world.type('Untitled.md', 'kept at close');
    await world.recovery.flush();
    expect(world.folder.take()).toEqual(['write doc-u.json']);
    await advance(QUIET_MS * 10);
    expect(world.folder.take()).toEqual([]);
  });
});

describe('a recovery folder that cannot be written', () => {
  const OFF = /^崩溃恢复已关闭：无法写入恢复文件夹（.*No space left on device）$/;

  it('says so once, writes nothing more, and leaves the documents alone', async () => {
    const world = await runningWorld();
    world.folder.failWith('No space left on device');
    world.type('a.md', 'first');
    await advance(QUIET_MS);
    world.type('a.md', 'second');
    world.close('Untitled.md');
    await advance(QUIET_MS * 10);
    expect(world.messages().filter((message) => OFF.test(message))).toHaveLength(1);
    expect(world.folder.take()).toEqual([]);
    expect(world.tabs()).toEqual(['[a.md*]']);
  });

  it('says so at start when the folder cannot be made, and the program goes on', async () => {
    const folder = createFakeRecoveryDisk();
    folder.failWith('No space left on device');
    const world = createRecoveryWorld(new Map([['/d/a.md', 'A']]), folder);
    await world.recovery.start();
    world.open('/d/a.md');
    world.type('a.md', 'typed');
    await advance(QUIET_MS);
    expect(world.messages()).toEqual([expect.stringMatching(OFF)]);
    expect(world.tabs()).toEqual(['[a.md*]']);
  });
});
