import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridgeWorld } from './fakeBridgeWorld';
import type { FakeBridgeWorld } from './fakeBridgeWorld';
import { readDir, readFile, writeFile } from './fs';
import { confirmDialog, messageDialog, openFileDialog, openFilesDialog, saveFileDialog } from './dialogs';
import { readText, writeText } from './clipboard';

let bridge: FakeBridgeWorld | undefined;
afterEach(() => bridge?.remove());

function answering(values: Record<string, unknown>): FakeBridgeWorld {
  bridge = installFakeBridgeWorld((command) => values[command]);
  return bridge;
}

const everyByte = Uint8Array.from({ length: 256 * 200 }, (_, i) => i % 256);

describe('file system', () => {
  it('writes bytes as Base64 and reads them back unchanged', async () => {
    const stored: Record<string, string> = {};
    bridge = installFakeBridgeWorld((command, args) => {
      if (command === 'shell:fs_write_file') stored[String(args.path)] = String(args.data);
      if (command === 'shell:fs_read_file') return stored[String(args.path)];
      return null;
    });
    await writeFile('/doc.md', everyByte);
    expect(stored['/doc.md'].slice(0, 8)).toBe('AAECAwQF');
    expect(await readFile('/doc.md')).toEqual(everyByte);
  });

  it('lists folder entries', async () => {
    const entries = [
      { name: 'docs', isDirectory: true },
      { name: 'a.md', isDirectory: false },
    ];
    answering({ 'shell:fs_read_dir': entries });
    expect(await readDir('/work')).toEqual(entries);
  });
});

describe('dialogs', () => {
  it('send their options and yield the choice', async () => {
    const fake = answering({
      'shell:dialog_open': '/a.md',
      'shell:dialog_save': null,
      'shell:dialog_message': true,
    });
    const filters = [{ name: 'Markdown', extensions: ['md', 'markdown', 'txt'] }];
    expect(await openFileDialog({ filters })).toBe('/a.md');
    await openFilesDialog({ title: '图片' });
    expect(await saveFileDialog({ defaultPath: 'document.docx' })).toBeNull();
    expect(await confirmDialog('Discard?', { buttons: 'yesNo' })).toBe(true);
    await messageDialog('Saved', { kind: 'info' });
    expect(fake.calls.map(({ command, args }) => [command, args])).toEqual([
      ['shell:dialog_open', { filters, multiple: false }],
      ['shell:dialog_open', { title: '图片', multiple: true }],
      ['shell:dialog_save', { defaultPath: 'document.docx' }],
      ['shell:dialog_message', { message: 'Discard?', buttons: 'yesNo' }],
      ['shell:dialog_message', { message: 'Saved', kind: 'info', buttons: 'ok' }],
    ]);
  });
});

describe('clipboard', () => {
  it('writes and reads text', async () => {
    const fake = answering({ 'shell:clipboard_read': '复制' });
    await writeText('复制');
    expect(await readText()).toBe('复制');
    expect(fake.calls[0].args).toEqual({ text: '复制' });
  });
});
