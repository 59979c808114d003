import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createEditorStore } from '../stores/editorStore';
import { createFileStore } from '../stores/fileStore';
import { startFileWatch, FILE_EVENTS_SETTLE_MS } from './fileWatch';
import { FILE_CHANGED_EVENT } from './shellFiles';

function makeWatch() {
  const editor = createEditorStore();
  const handlers = new Map<string, (payload: unknown) => void>();
  const watchFiles = vi.fn(async (_paths: string[]) => {});
  const started = Date.now();
  const checked: { at: number; paths: string[] }[] = [];
  const stop = startFileWatch({
    editor,
    shell: { watchFiles },
    listen: (event, handler) => {
      handlers.set(event, handler);
      return () => handlers.delete(event);
    },
    check: async (paths) => {
      checked.push({ at: Date.now() - started, paths: [...paths].sort() });
    },
  });
  const open = (path: string) => {
    const document = { ...createFileStore().getState().createNewFile(), path };
    editor.getState().addFile(document);
    return document;
  };
  const send = (path: string) => handlers.get(FILE_CHANGED_EVENT)?.({ path, change: 'changed' });
  return { editor, watchFiles, checked, stop, open, send, listening: () => handlers.has(FILE_CHANGED_EVENT) };
}

let watch: ReturnType<typeof makeWatch>;
beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  watch = makeWatch();
});
afterEach(() => {
  watch.stop();
  vi.useRealTimers();
});

describe('startFileWatch', () => {
  it('asks the shell to watch exactly the open files, once per change of the list', () => {
    const a = watch.open('/w/a.md');
    watch.open('');
    const b = watch.open('/w/b.md');
    watch.editor.getState().updateFileContent(b.id, 'typing changes no path');
    watch.editor.getState().removeFile(a.id);
    watch.editor.getState().updateFile(b.id, { path: '/w/c.md' });
    expect(watch.watchFiles.mock.calls.map(([paths]) => paths)).toEqual([
      [],
      ['/w/a.md'],
      ['/w/a.md', '/w/b.md'],
      ['/w/b.md'],
      ['/w/c.md'],
    ]);
  });

  it.each([
    {
      case: 'a burst of events for one file is one look, once the burst has settled',
      events: [
        { at: 0, path: '/w/a.md' },
        { at: 50, path: '/w/a.md' },
        { at: 150, path: '/w/a.md' },
      ],
      looks: [{ at: 150 + FILE_EVENTS_SETTLE_MS, paths: ['/w/a.md'] }],
    },
    {
      case: 'files changed together are looked at together',
      events: [
        { at: 0, path: '/w/b.md' },
        { at: 10, path: '/w/a.md' },
      ],
      looks: [{ at: 10 + FILE_EVENTS_SETTLE_MS, paths: ['/w/a.md', '/w/b.md'] }],
    },
    {
      case: 'changes apart are looked at apart',
      events: [
        { at: 0, path: '/w/a.md' },
        { at: 1000, path: '/w/a.md' },
      ],
      looks: [
        { at: FILE_EVENTS_SETTLE_MS, paths: ['/w/a.md'] },
        { at: 1000 + FILE_EVENTS_SETTLE_MS, paths: ['/w/a.md'] },
      ],
    },
  ])('$case', async ({ events, looks }) => {
    let now = 0;
    for (const event of events) {
      await vi.advanceTimersByTimeAsync(event.at - now);
      now = event.at;
      watch.send(event.path);
    }
    await vi.advanceTimersByTimeAsync(FILE_EVENTS_SETTLE_MS * 5);
    expect(watch.checked).toEqual(looks);
  });

  it('stops listening and looking once stopped', async () => {
    watch.send('/w/a.md');
    watch.stop();
    await vi.advanceTimersByTimeAsync(FILE_EVENTS_SETTLE_MS * 2);
    expect(watch.checked).toEqual([]);
    expect(watch.listening()).toBe(false);
  });
});
