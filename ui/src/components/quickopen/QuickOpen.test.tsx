import { act } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useEditorStore } from '../../stores/editorStore';
import { useFileStore } from '../../stores/fileStore';
import { dir, file } from '../../testing/fakeFolders';
import { AppFrame } from '../frame/AppFrame';
import { inAct, pressKey, renderWithServices, settle, typeInto } from '../testHarness';

let frame: ReturnType<typeof renderWithServices>;
afterEach(() => frame.unmount());

const FILES = { '/notes/plan.md': '# Plan\n', '/notes/drafts/spring.md': '# Spring\n', '/notes/readme.md': '# Read\n' };

function start(workingFolder: string | null = '/notes') {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  frame = renderWithServices(<AppFrame />, FILES, () => useFileStore.setState({ currentDirectory: workingFolder }));
  frame.folders.setFolder('/notes', [file('plan.md'), dir('drafts'), file('readme.md'), file('cover.png')]);
  frame.folders.setFolder('/notes/drafts', [file('spring.md')]);
}

const box = () => document.querySelector<HTMLInputElement>('.quick-open-input');
const listed = () => [...document.querySelectorAll('.quick-open-item')].map((item) => item.textContent);

async function openBox() {
  pressKey({ key: 'p', code: 'KeyP', ctrlKey: true });
  await settle();
}

describe('QuickOpen', () => {
  it('opens on Ctrl+P with the folder\'s documents and opens the one a typed part of its name finds', async () => {
    start();
    await openBox();
    expect(document.activeElement).toBe(box());
    expect(listed()).toEqual(['plan.md', 'drafts/spring.md', 'readme.md']);
    typeInto(box()!, 'sprg');
    expect(listed()).toEqual(['drafts/spring.md']);
    pressKey({ key: 'Enter' });
    await settle();
    expect(box()).toBeNull();
    const { files, activeFileId } = useEditorStore.getState();
    expect(files.find((document) => document.id === activeFileId)?.path).toBe('/notes/drafts/spring.md');
  });

  it('moves the choice with the arrow keys and lists recent files first', async () => {
    start();
    inAct(() => useFileStore.getState().addRecentFile('/notes/readme.md', 'readme.md'));
    await openBox();
    expect(listed()).toEqual(['readme.md最近', 'plan.md', 'drafts/spring.md']);
    pressKey({ key: 'ArrowDown' });
    pressKey({ key: 'ArrowDown' });
    pressKey({ key: 'ArrowDown' });
    pressKey({ key: 'ArrowUp' });
    pressKey({ key: 'Enter' });
    await settle();
    const { files, activeFileId } = useEditorStore.getState();
    expect(files.find((document) => document.id === activeFileId)?.path).toBe('/notes/drafts/spring.md');
  });

  it('answers from the last walk at once when opened again, and walks again meanwhile', async () => {
    start();
    await openBox();
    pressKey({ key: 'Escape' });
    frame.folders.setFolder('/notes', [file('plan.md'), file('new.md')]);
    let walked!: () => void;
    const listFiles = frame.folders.folders.listFiles;
    frame.folders.folders.listFiles = (folder, extensions) =>
      new Promise((resolve) => (walked = () => resolve(listFiles(folder, extensions))));
    await openBox();
    expect(listed()).toEqual(['plan.md', 'drafts/spring.md', 'readme.md']);
    await act(async () => walked());
    await settle();
    expect(listed()).toEqual(['plan.md', 'new.md']);
  });

  it('says why it lists nothing: no working folder, or a folder that cannot be walked', async () => {
    start(null);
    await openBox();
    expect(document.querySelector('.quick-open-note')?.textContent).toBe('没有工作文件夹：先在侧边栏打开一个文件夹。');
    frame.unmount();
    start('/gone');
    await openBox();
    expect(document.querySelector('[role="alert"]')?.textContent).toBe("无法列出文件: '/gone' is not a directory");
  });
});
