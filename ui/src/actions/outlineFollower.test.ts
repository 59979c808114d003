import { describe, expect, it } from 'vitest';
import { createEditorStore } from '../stores/editorStore';
import { createFileStore } from '../stores/fileStore';
import { followOutline } from './outlineFollower';

describe('followOutline', () => {
  it('follows the active document: its edits, another document, and none', () => {
    const editor = createEditorStore();
    const files = createFileStore();
    const first = { ...files.getState().createNewFile('a.md'), content: '# A' };
    editor.getState().addFile(first);
    const stop = followOutline(editor);
    const titles = () => editor.getState().outline.map((item) => `${item.level}:${item.text}@${item.line}`);
    expect(titles()).toEqual(['1:A@1']);

    editor.getState().updateFileContent(first.id, '# A\n\n## B');
    expect(titles()).toEqual(['1:A@1', '2:B@3']);

    const second = { ...files.getState().createNewFile('b.md'), content: 'no headings' };
    editor.getState().addFile(second);
    expect(titles()).toEqual([]);
    editor.getState().setActiveFile(first.id);
    expect(titles()).toEqual(['1:A@1', '2:B@3']);

    editor.getState().clearAllFiles();
    expect(titles()).toEqual([]);

    stop();
    editor.getState().addFile({ ...second, content: '# After' });
    expect(titles()).toEqual([]);
  });
});
