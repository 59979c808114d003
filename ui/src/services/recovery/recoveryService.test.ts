import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CLOSED_TAB_LIMIT } from '../../stores/closedTabsStore';
import { createRecoveryWorld, QUIET_MS, untitledDocument } from '../../testing/recoveryWorld';
import { closedTabMessage, UNDO_CLOSE_LABEL } from './recoveryService';

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
});
afterEach(() => vi.useRealTimers());

const advance = (ms: number) => vi.advanceTimersByTimeAsync(ms);

async function started(world: ReturnType<typeof createRecoveryWorld>) {
  await world.recovery.start();
  await advance(QUIET_MS);
  return world;
}

const contentOf = (world: ReturnType<typeof createRecoveryWorld>, name: string) => world.byName(name).content;

describe('the next start after the program ended', () => {
  it('brings back the tabs, the unsaved texts marked modified, and the active tab, and says what it restored', async () => {
    const first = await started(createRecoveryWorld(new Map([['/d/a.md', 'A'], ['/d/b.md', 'B']])));
    first.open('/d/a.md');
    first.newUntitled('u');
    first.open('/d/b.md');
    first.type('a.md', 'A typed');
    first.type('Untitled.md', 'draft');
    first.editor.getState().setActiveFile(first.byName('Untitled.md').id);
    first.editor.getState().setViewMode('source');
    await advance(QUIET_MS);

    const next = await started(first.restart());
    expect(next.tabs()).toEqual(['a.md*', '[Untitled.md*]', 'b.md']);
    expect(contentOf(next, 'a.md')).toBe('A typed');
    expect(contentOf(next, 'Untitled.md')).toBe('draft');
    expect(next.editor.getState().viewMode).toBe('source');
    expect(next.messages()).toEqual(['已恢复 2 个文档的未保存改动：a.md、Untitled.md']);
  });

  it('leaves out a file that is gone, naming it, and keeps no recovery file of what was saved', async () => {
    const first = await started(createRecoveryWorld(new Map([['/d/a.md', 'A'], ['/d/gone.md', 'G']])));
    first.open('/d/a.md');
    first.open('/d/gone.md');
    first.type('a.md', 'A typed');
    await advance(QUIET_MS);
    first.save('a.md');
    await advance(QUIET_MS);
    first.files.delete('/d/gone.md');

    const next = await started(first.restart());
    expect(next.tabs()).toEqual(['[a.md]']);
    expect(contentOf(next, 'a.md')).toBe('A typed');
    expect(next.messages()).toEqual(['上次打开的文件已不存在：/d/gone.md']);
    expect([...next.folder.files.keys()]).toEqual(['session.json']);
  });

  it('never writes unsaved text over a file changed since: it comes back beside the file', async () => {
    const first = await started(createRecoveryWorld(new Map([['/d/a.md', 'A']])));
    first.open('/d/a.md');
    first.type('a.md', 'A typed');
    await advance(QUIET_MS);
    first.files.set('/d/a.md', 'A changed elsewhere');

    const next = await started(first.restart());
    expect(next.tabs()).toEqual(['[a.md]', 'a（未保存的改动）.md*']);
    expect(contentOf(next, 'a.md')).toBe('A changed elsewhere');
    expect(contentOf(next, 'a（未保存的改动）.md')).toBe('A typed');
    expect(next.files.get('/d/a.md')).toBe('A changed elsewhere');
    expect(next.messages()).toContain('「a.md」在上次退出后已在磁盘上被改动：未保存的改动已作为单独的文档恢复');
    // The text now lives under the new document's id; the old file is gone, nothing twice.
    await advance(QUIET_MS);
    expect([...next.folder.files.keys()].filter((name) => name.startsWith('doc-'))).toHaveLength(1);
  });

  it('keeps a file opened meanwhile (named on the command line) after the last run, and active', async () => {
    const first = await started(createRecoveryWorld(new Map([['/d/a.md', 'A'], ['/d/arg.md', 'ARG']])));
    first.open('/d/a.md');
    await advance(QUIET_MS);

    const next = first.restart();
    next.open('/d/arg.md');
    await started(next);
    expect(next.tabs()).toEqual(['a.md', '[arg.md]']);
  });
});

describe('closed tabs', () => {
  async function withClosed() {
    const world = await started(createRecoveryWorld(new Map([['/d/a.md', 'A'], ['/d/b.md', 'B']])));
    world.open('/d/a.md');
    world.open('/d/b.md');
    world.newUntitled('u');
    world.type('a.md', 'A typed');
    world.type('Untitled.md', 'draft');
    world.close('a.md');
    world.close('b.md');
    world.close('Untitled.md');
    return world;
  }

  it('closing a modified tab offers to undo; an unmodified one closes quietly', async () => {
    const world = await withClosed();
    const toasts = world.toasts.getState().toasts;
    expect(toasts.map((toast) => [toast.message, toast.actions?.map((action) => action.label)])).toEqual([
      [closedTabMessage('a.md'), [UNDO_CLOSE_LABEL]],
      [closedTabMessage('Untitled.md'), [UNDO_CLOSE_LABEL]],
    ]);
    toasts[0].actions![0].run();
    await advance(0);
    expect(world.tabs()).toEqual(['[a.md*]']);
    expect(contentOf(world, 'a.md')).toBe('A typed');
  });

  it('an imported document closed unsaved offers to undo too, and comes back with its text', async () => {
    const world = await started(createRecoveryWorld());
    world.editor.getState().addFile({ ...untitledDocument('import-1', 'report.md'), content: '# Report' });
    world.close('report.md');
    expect(world.messages()).toEqual([closedTabMessage('report.md')]);
    await world.recovery.reopenClosedTab();
    expect(world.tabs()).toEqual(['[report.md*]']);
    expect(contentOf(world, 'report.md')).toBe('# Report');
  });

  it('reopens the last closed first, each with its unsaved text, until none is left', async () => {
    const world = await withClosed();
    for (let round = 0; round < 4; round += 1) await world.recovery.reopenClosedTab();
    expect(world.tabs()).toEqual(['Untitled.md*', 'b.md', '[a.md*]']);
    expect(contentOf(world, 'Untitled.md')).toBe('draft');
    expect(contentOf(world, 'a.md')).toBe('A typed');
    expect(contentOf(world, 'b.md')).toBe('B');
  });

  it('can be reopened after a restart', async () => {
    const first = await withClosed();
    await advance(QUIET_MS);
    const next = await started(first.restart());
    expect(next.tabs()).toEqual([]);
    await next.recovery.reopenClosedTab();
    await next.recovery.reopenClosedTab();
    expect(next.tabs()).toEqual(['Untitled.md*', '[b.md]']);
    expect(contentOf(next, 'Untitled.md')).toBe('draft');
  });

  it(`keeps the last ${CLOSED_TAB_LIMIT}`, async () => {
    const world = await started(createRecoveryWorld());
    for (let index = 1; index <= CLOSED_TAB_LIMIT + 2; index += 1) {
      world.newUntitled(`u${index}`, `note ${index}.md`);
      world.type(`note ${index}.md`, `text ${index}`);
      world.close(`note ${index}.md`);
    }
    for (let round = 0; round < CLOSED_TAB_LIMIT + 2; round += 1) await world.recovery.reopenClosedTab();
    expect(world.tabs()).toHaveLength(CLOSED_TAB_LIMIT);
    expect(world.tabs()[0]).toBe(`note ${CLOSED_TAB_LIMIT + 2}.md*`);
    expect(world.tabs().at(-1)).toBe('[note 3.md*]');
  });

  it('a file reopened whose text changed on disk since comes back beside it', async () => {
    const world = await withClosed();
    world.files.set('/d/a.md', 'A changed elsewhere');
    await world.recovery.reopenClosedTab();
    await world.recovery.reopenClosedTab();
    await world.recovery.reopenClosedTab();
    expect(world.tabs()).toEqual(['Untitled.md*', 'b.md', 'a.md', '[a（未保存的改动）.md*]']);
    expect(contentOf(world, 'a.md')).toBe('A changed elsewhere');
    expect(contentOf(world, 'a（未保存的改动）.md')).toBe('A typed');
  });
});
