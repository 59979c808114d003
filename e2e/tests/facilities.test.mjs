import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, readFileSync, mkdirSync, symlinkSync } from 'node:fs';
import { join } from 'node:path';
import { startProgram, call, invoke, queueDialogAnswers, dialogsAsked, workFolder } from '../support/program.mjs';

// A 2 × 2 PNG.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEklEQVR4nGP4z8DwHwyBNBgAAC/QBPw+VpyXAAAAAElFTkSuQmCC',
  'base64',
);

let driver;
let folder;
before(async () => {
  folder = mkdtempSync(join(workFolder, 'facilities-'));
  driver = await startProgram();
});
after(async () => {
  await driver?.quit();
});

test('files are read and written as bytes, atomically', async () => {
  const bytes = Buffer.from([0xef, 0xbb, 0xbf, 0x23, 0x20, 0xff, 0x00, 0x0a]);
  const path = join(folder, 'bytes.md');
  writeFileSync(path, 'old');
  await invoke(driver, 'shell:fs_write_file', { path, data: bytes.toString('base64') });
  assert.deepEqual(readFileSync(path), bytes);
  assert.equal(await invoke(driver, 'shell:fs_read_file', { path }), bytes.toString('base64'));

  const missing = join(folder, 'missing.md');
  assert.deepEqual(await call(driver, 'shell:fs_read_file', { path: missing }), {
    ok: false,
    error: `Failed to read file '${missing}': No such file or directory (os error 2)`,
  });
});

test("a folder's entries tell folders from files", async () => {
  const tree = join(folder, 'tree');
  mkdirSync(join(tree, 'docs'), { recursive: true });
  writeFileSync(join(tree, 'a.md'), '');
  symlinkSync(join(tree, 'docs'), join(tree, 'link-to-docs'));
  const entries = await invoke(driver, 'shell:fs_read_dir', { path: tree });
  entries.sort((a, b) => a.name.localeCompare(b.name));
  assert.deepEqual(entries, [
    { name: 'a.md', isDirectory: false },
    { name: 'docs', isDirectory: true },
    { name: 'link-to-docs', isDirectory: true },
  ]);
});

test('dialogs answer with the chosen paths, or null when cancelled', async () => {
  const asked = dialogsAsked().length;
  queueDialogAnswers('/tmp/chosen.md', null, '/tmp/saved.md', true);
  const filters = [{ name: 'Markdown', extensions: ['md', 'markdown'] }];
  assert.equal(await invoke(driver, 'shell:dialog_open', { filters }), '/tmp/chosen.md');
  assert.equal(await invoke(driver, 'shell:dialog_folder', { title: '选择工作目录' }), null);
  assert.equal(await invoke(driver, 'shell:dialog_save', { defaultPath: 'document.docx', filters }), '/tmp/saved.md');
  assert.equal(
    await invoke(driver, 'shell:dialog_message', { message: 'Sure?', kind: 'warning', buttons: 'yesNo' }),
    true,
  );
  assert.deepEqual(dialogsAsked().slice(asked), [
    { dialog: 'open', title: null, filters, multiple: false, defaultPath: null },
    { dialog: 'folder', title: '选择工作目录', defaultPath: null },
    { dialog: 'save', title: null, filters, defaultPath: 'document.docx' },
    { dialog: 'message', title: null, message: 'Sure?', kind: 'warning', buttons: 'yesNo' },
  ]);
});

test("the page's confirm and alert are answered by the program's message boxes", async () => {
  const asked = dialogsAsked().length;
  queueDialogAnswers(false, true);
  // WebDriver does not wait for a script that opens a dialog: run it later and poll.
  await driver.executeScript('setTimeout(() => { window.__answers = [confirm("Discard?"), alert("Saved")]; });');
  const answers = await driver.wait(
    () => driver.executeScript('return window.__answers;').catch(() => undefined), // a dialog is still open
    5000,
  );
  assert.deepEqual(answers, [false, null]); // alert gives undefined, which WebDriver sends as null
  assert.deepEqual(
    dialogsAsked()
      .slice(asked)
      .map(({ message, buttons }) => [message, buttons]),
    [
      ['Discard?', 'okCancel'],
      ['Saved', 'ok'],
    ],
  );
});

test('clipboard text is written and read back', async () => {
  await invoke(driver, 'shell:clipboard_write', { text: '复制 this' });
  assert.equal(await invoke(driver, 'shell:clipboard_read'), '复制 this');
});

test('asset URLs load local images and refuse other files', async () => {
  const image = join(folder, 'a picture.png');
  writeFileSync(image, PNG);
  const text = join(folder, 'secret.txt');
  writeFileSync(text, 'not an image');
  const disguised = join(folder, 'folder.png');
  mkdirSync(disguised);

  const load = (path) =>
    driver.executeAsyncScript(
      `const [path, done] = arguments;
       const img = new Image();
       img.onload = () => done('loaded ' + img.naturalWidth + 'x' + img.naturalHeight);
       img.onerror = () => done('refused');
       img.src = 'asset://localhost/' + encodeURIComponent(path);`,
      path,
    );
  assert.equal(await load(image), 'loaded 2x2');
  assert.equal(await load(text), 'refused');
  assert.equal(await load(disguised), 'refused');
  assert.equal(await load(join(folder, 'missing.png')), 'refused');
});
