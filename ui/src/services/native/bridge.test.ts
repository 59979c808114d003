import { afterEach, describe, expect, it, vi } from 'vitest';
import { invoke, listen, NativeCallError } from './bridge';
import { installFakeBridgeWorld } from './fakeBridgeWorld';
import type { FakeBridgeWorld } from './fakeBridgeWorld';

let bridge: FakeBridgeWorld | undefined;
afterEach(() => {
  bridge?.remove();
  bridge = undefined;
});

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('invoke', () => {
  it('resolves to the value and rejects with the program error text', async () => {
    bridge = installFakeBridgeWorld((command, args) => {
      if (command === 'get_file_info') return { name: 'a.md', path: args.path };
      throw `Command ${command} not found`;
    });
    await expect(invoke('get_file_info', { path: '/a.md' })).resolves.toEqual({ name: 'a.md', path: '/a.md' });

    const failure = await invoke('read_files').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(NativeCallError);
    expect(failure).toMatchObject({ message: 'Command read_files not found', command: 'read_files' });
    expect(bridge.calls.map(({ command, args }) => [command, args])).toEqual([
      ['get_file_info', { path: '/a.md' }],
      ['read_files', {}],
    ]);
  });

  it('matches each reply to its call when answers come out of order', async () => {
    const release: Array<() => void> = [];
    bridge = installFakeBridgeWorld(
      (_command, args) => new Promise((resolve) => release.push(() => resolve(`answer ${String(args.n)}`))),
    );
    const first = invoke<string>('slow', { n: 1 });
    const second = invoke<string>('slow', { n: 2 });
    await tick();
    release[1]();
    await expect(second).resolves.toBe('answer 2');
    release[0]();
    await expect(first).resolves.toBe('answer 1');
  });

  it('fails at once when the bridge is missing (the page opened outside the program)', async () => {
    await expect(invoke('get_file_info', { path: '/a.md' })).rejects.toThrow(
      "The program's bridge is not available to call get_file_info",
    );
  });
});

describe('listen', () => {
  it('announces each event name once and delivers payloads until unsubscribed', async () => {
    bridge = installFakeBridgeWorld(() => null);
    const first = vi.fn();
    const second = vi.fn();
    const stopFirst = listen('search:progress', first);
    const stopSecond = listen('search:progress', second);
    await tick();
    expect(bridge.calls.map(({ command, args }) => [command, args])).toEqual([
      ['shell:listen', { event: 'search:progress' }],
    ]);

    bridge.emit('search:progress', { phase: 'scanning' });
    bridge.emit('office-export-progress', { current: 1 });
    expect(first.mock.calls).toEqual([[{ phase: 'scanning' }]]);
    expect(second.mock.calls).toEqual([[{ phase: 'scanning' }]]);

    stopFirst();
    stopFirst();
    bridge.emit('search:progress', { phase: 'done' });
    expect(first).toHaveBeenCalledTimes(1);
    expect(second.mock.calls.at(-1)).toEqual([{ phase: 'done' }]);
    stopSecond();

    listen('search:progress', first);
    await tick();
    expect(bridge.calls).toHaveLength(1);
  });

  it('keeps two subscriptions of the same function apart', () => {
    bridge = installFakeBridgeWorld(() => null);
    const handler = vi.fn();
    const stop = listen('file-drop', handler);
    listen('file-drop', handler);
    stop();
    bridge.emit('file-drop', { paths: ['/a.docx'] });
    expect(handler).toHaveBeenCalledTimes(1);
  });

  it('lets a handler unsubscribe while an event is being delivered', () => {
    bridge = installFakeBridgeWorld(() => null);
    const later = vi.fn();
    const stop = listen('open-file-from-args', () => stop());
    listen('open-file-from-args', later);
    bridge.emit('open-file-from-args', '/notes.md');
    bridge.emit('open-file-from-args', '/second.md');
    expect(later.mock.calls).toEqual([['/notes.md'], ['/second.md']]);
  });
});
