import { describe, expect, it } from 'vitest';
import { createFakeShell } from './fakeShell';
import { createFileService, getFileName } from './fileService';
import type { OpenDocument } from '../stores/editorStore';

const BOM = [0xef, 0xbb, 0xbf];

function draft(fields: Partial<OpenDocument> = {}): OpenDocument {
  const at = new Date('2024-01-01T00:00:00Z');
  return {
    id: 'draft',
    path: '',
    name: 'Untitled.md',
    content: '# 标题\n',
    isModified: true,
    isSaved: false,
    createdAt: at,
    updatedAt: at,
    cursorPosition: { line: 1, column: 1 },
    scrollPosition: 0,
    ...fields,
  };
}

describe('getFileName', () => {
  it.each([
    ['/home/me/notes.md', 'notes.md'],
    ['C:\\Users\\me\\notes.md', 'notes.md'],
    ['C:\\Users/me\\mixed/notes.md', 'notes.md'],
    ['notes.md', 'notes.md'],
    ['/home/me/', ''],
    ['C:\\docs\\', ''],
  ])('%s -> "%s"', (path, name) => {
    expect(getFileName(path)).toBe(name);
  });
});

describe('reading and writing text', () => {
  it('decodes UTF-8, drops a leading byte-order mark and replaces invalid bytes', async () => {
    const fake = createFakeShell({
      '/bom.md': new Uint8Array([...BOM, ...new TextEncoder().encode('héllo')]),
      '/broken.md': new Uint8Array([0x61, 0xff, 0x62]),
    });
    const files = createFileService(fake.shell);
    expect(await files.readFileContent('/bom.md')).toBe('héllo');
    expect(await files.readFileContent('/broken.md')).toBe('a\ufffdb');
  });

  it('writes UTF-8 without a byte-order mark, replacing the old content', async () => {
    const fake = createFakeShell({ '/a.md': 'a much longer old content' });
    await createFileService(fake.shell).writeFileContent('/a.md', '中文');
    expect([...fake.bytesOf('/a.md')!]).toEqual([0xe4, 0xb8, 0xad, 0xe6, 0x96, 0x87]);
  });

  it('names the failure and its cause', async () => {
    const fake = createFakeShell();
    fake.failOn('/locked.md', "Permission denied: '/locked.md'");
    const files = createFileService(fake.shell);
    await expect(files.readFileContent('/missing.md')).rejects.toThrow(
      "Failed to read file: No such file or directory: '/missing.md'",
    );
    await expect(files.writeFileContent('/locked.md', 'x')).rejects.toThrow(
      "Failed to write file: Permission denied: '/locked.md'",
    );
  });
});

describe('dialogs', () => {
  it('opens with the Markdown filter and reads the chosen file into a saved document', async () => {
    const fake = createFakeShell({ '/docs/a.md': 'text' });
    fake.answerDialogs('/docs/a.md', null);
    const files = createFileService(fake.shell);

    const document = await files.openAndReadFile();
    expect(fake.asked[0]).toEqual({
      kind: 'open',
      options: { filters: [{ name: 'Markdown', extensions: ['md', 'markdown', 'txt'] }] },
    });
    expect(document).toMatchObject({ path: '/docs/a.md', name: 'a.md', content: 'text', isModified: false, isSaved: true });
    expect(document!.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(await files.openAndReadFile()).toBeNull();
  });

  it('asks where to save a new document, proposing its name, and writes nothing when cancelled', async () => {
    const fake = createFakeShell();
    fake.answerDialogs(null, '/docs/chosen.md');
    const files = createFileService(fake.shell);

    expect(await files.saveMarkdownFile(draft())).toBeNull();
    const saved = await files.saveMarkdownFile(draft());
    expect(fake.asked.map((ask) => ask.kind === 'save' && ask.options)).toEqual([
      { defaultPath: 'Untitled.md', filters: [{ name: 'Markdown', extensions: ['md'] }] },
      { defaultPath: 'Untitled.md', filters: [{ name: 'Markdown', extensions: ['md'] }] },
    ]);
    expect(saved).toMatchObject({ id: 'draft', path: '/docs/chosen.md', name: 'chosen.md', isModified: false, isSaved: true });
    expect(fake.textOf('/docs/chosen.md')).toBe('# 标题\n');
  });

  it('saves a document with a path without asking, and "save as" always asks', async () => {
    const fake = createFakeShell({ '/docs/old.md': 'old' });
    fake.answerDialogs('/docs/new.md');
    const files = createFileService(fake.shell);
    const document = draft({ path: '/docs/old.md', name: 'old.md', content: 'v2' });

    await files.saveMarkdownFile(document);
    expect(fake.asked).toEqual([]);
    expect(fake.textOf('/docs/old.md')).toBe('v2');

    const copy = await files.saveMarkdownFileAs({ ...document, content: 'v3' });
    expect(fake.asked[0]).toMatchObject({ kind: 'save', options: { defaultPath: '/docs/old.md' } });
    expect(copy).toMatchObject({ path: '/docs/new.md', name: 'new.md' });
    expect(fake.textOf('/docs/old.md')).toBe('v2');
    expect(fake.textOf('/docs/new.md')).toBe('v3');
  });
});

describe('the file format a document keeps', () => {
  const CRLF_FILE = new TextEncoder().encode('# Title\r\n\r\nfirst\r\nsecond\r\n');

  it('reads CRLF text as LF and writes it back as CRLF, with its byte-order mark', async () => {
    const fake = createFakeShell({ '/docs/win.md': new Uint8Array([...BOM, ...CRLF_FILE]) });
    const files = createFileService(fake.shell);
    const document = await files.openAndReadFile('/docs/win.md');
    expect(document).toMatchObject({
      content: '# Title\n\nfirst\nsecond\n',
      fileFormat: { lineEnding: 'crlf', byteOrderMark: true, notUtf8: false },
    });

    await files.saveMarkdownFile({ ...document!, content: document!.content.replace('first', 'first edited') });
    expect(fake.textOf('/docs/win.md')).toBe('\ufeff# Title\r\n\r\nfirst edited\r\nsecond\r\n');
    expect(fake.asked).toEqual([]);
  });

  it('writes "save as" copies in the format of the file the document came from', async () => {
    const fake = createFakeShell({ '/docs/win.md': CRLF_FILE });
    fake.answerDialogs('/docs/copy.md');
    const files = createFileService(fake.shell);
    const copy = await files.saveMarkdownFileAs((await files.openAndReadFile('/docs/win.md'))!);
    expect(copy?.fileFormat).toEqual({ lineEnding: 'crlf', byteOrderMark: false, notUtf8: false });
    expect([...fake.bytesOf('/docs/copy.md')!]).toEqual([...CRLF_FILE]);
  });

  describe('a file that is not UTF-8', () => {
    const LATIN1 = new Uint8Array([0x63, 0x61, 0x66, 0xe9, 0x0a]);

    it('is written only after the user agreed to convert it, and is UTF-8 from then on', async () => {
      const fake = createFakeShell({ '/docs/latin1.md': LATIN1 });
      fake.answerDialogs(false, true);
      const files = createFileService(fake.shell);
      const document = await files.openAndReadFile('/docs/latin1.md');
      expect(document).toMatchObject({ content: 'caf\ufffd\n', fileFormat: { notUtf8: true } });

      expect(await files.saveMarkdownFile(document!)).toBeNull();
      expect([...fake.bytesOf('/docs/latin1.md')!]).toEqual([...LATIN1]);

      const saved = await files.saveMarkdownFile(document!);
      expect(fake.asked).toEqual([
        { kind: 'confirm', message: expect.stringContaining('"latin1.md" 不是 UTF-8 文件') },
        { kind: 'confirm', message: expect.stringContaining('"latin1.md" 不是 UTF-8 文件') },
      ]);
      expect(fake.textOf('/docs/latin1.md')).toBe('caf\ufffd\n');
      expect(saved).toMatchObject({ isModified: false, fileFormat: { notUtf8: false } });

      await files.saveMarkdownFile(saved!);
      expect(fake.asked).toHaveLength(2);
    });

    it('asks for "save as" too, after the place was chosen', async () => {
      const fake = createFakeShell({ '/docs/latin1.md': LATIN1 });
      fake.answerDialogs('/docs/copy.md', false);
      const files = createFileService(fake.shell);
      expect(await files.saveMarkdownFileAs((await files.openAndReadFile('/docs/latin1.md'))!)).toBeNull();
      expect(fake.asked.map((ask) => ask.kind)).toEqual(['save', 'confirm']);
      expect(fake.bytesOf('/docs/copy.md')).toBeUndefined();
    });
  });
});
