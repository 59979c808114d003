// A file that is not UTF-8 reopened in its own encoding from the status
// bar: its text shows as written, it is saved back in that encoding byte for
// byte, and a character the encoding cannot hold is refused with nothing
// written.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { startProgram, queueDialogAnswers, screenshot, workFolder } from '../support/program.mjs';
import { chord, clickButton, exists, text, texts, waitFor, waitForFrame } from '../support/page.mjs';
import { sourceField, sourceText } from '../support/sourceField.mjs';

const folder = mkdtempSync(join(workFolder, 'encodings-'));
const path = join(folder, 'latin1.md');
// "# Café\r\n\r\nUne naïve déjà-vu.\r\n" in Latin-1, with Windows line ends.
const LATIN_1 = Buffer.from('# Caf\xe9\r\n\r\nUne na\xefve d\xe9j\xe0-vu.\r\n', 'latin1');

const encodingItem = (driver) => text(driver, '[data-testid="status-encoding"]');
const written = () => statSync(path).mtimeMs;

test('a Latin-1 file reopened as Latin-1', async (t) => {
  writeFileSync(path, LATIN_1);
  const driver = await startProgram();
  after(() => driver.quit());
  await waitForFrame(driver);
  queueDialogAnswers(path);
  await chord(driver, Key.CONTROL, 'o');
  await waitFor(driver, async () => (await text(driver, '[data-testid="titlebar-title"]')) === 'latin1.md', 'the file did not open');
  // A document opens in the view used last, perhaps by an earlier test file.
  if (!(await exists(driver, '.wysiwyg-editor'))) await driver.findElement(By.css('button[title="所见即所得编辑模式"]')).click();
  await waitFor(driver, () => exists(driver, '.wysiwyg-editor'), 'the rich view did not open');

  await t.test('the status bar says it is not UTF-8', async () => {
    assert.equal(await encodingItem(driver), '非 UTF-8');
    assert.match(await text(driver, '.wysiwyg-editor'), /Caf\ufffd/);
  });

  await t.test('the chooser opens from the status bar with the focus on its field, and reopens the file', async () => {
    await driver.findElement(By.css('[data-testid="status-encoding"]')).click();
    await waitFor(driver, () => exists(driver, '.modal-box select'), 'the chooser did not open');
    assert.equal(await driver.executeScript('return document.activeElement === document.querySelector(".modal-box select");'), true);
    await driver.findElement(By.css('.modal-box select option[value="ISO-8859-1"]')).click();
    await clickButton(driver, '重新打开');
    await waitFor(driver, async () => (await encodingItem(driver)) === 'ISO-8859-1', 'the encoding item did not change');
    await waitFor(driver, async () => !(await exists(driver, '.modal-box')), 'the chooser stayed open');
    const shown = await text(driver, '.wysiwyg-editor');
    assert.match(shown, /Café/);
    assert.match(shown, /Une naïve déjà-vu\./);
    assert.deepEqual(await texts(driver, '[role=tab] .tab-name'), ['latin1.md']);
    await screenshot(driver, 'encodings-reopened');
  });

  await t.test('saving unchanged writes the very bytes it read', async () => {
    const before = written();
    await chord(driver, Key.CONTROL, 's');
    await waitFor(driver, () => written() !== before, 'the file was not written');
    assert.deepEqual(readFileSync(path), LATIN_1);
  });

  await t.test('an edit is saved in Latin-1 with the file\'s line ends', async () => {
    const field = await sourceField(driver);
    await field.click();
    await chord(driver, Key.CONTROL, Key.END);
    await field.sendKeys('Voilà');
    await waitFor(driver, async () => (await sourceText(driver)).endsWith('vu.\nVoilà'), 'the text was not typed');
    const before = written();
    await chord(driver, Key.CONTROL, 's');
    await waitFor(driver, () => written() !== before, 'the edit was not written');
    assert.deepEqual(readFileSync(path), Buffer.concat([LATIN_1, Buffer.from('Voil\xe0', 'latin1')]));
  });

  await t.test('a character Latin-1 cannot hold is refused, naming it, and nothing is written', async () => {
    const before = readFileSync(path);
    const field = await sourceField(driver);
    await field.sendKeys(' 中');
    await waitFor(driver, async () => (await sourceText(driver)).endsWith('Voilà 中'), 'the text was not typed');
    await chord(driver, Key.CONTROL, 's');
    await waitFor(
      driver,
      async () => (await texts(driver, '.toast')).some((toast) => toast.includes("'中' (U+4E2D) on line 4 cannot be written in ISO-8859-1")),
      'no error named the character',
    );
    await screenshot(driver, 'encodings-refused');
    assert.deepEqual(readFileSync(path), before);
    assert.deepEqual(await texts(driver, '[role=tab] .tab-name'), ['latin1.md']);
    assert.ok((await text(driver, '[role=tab]')).includes('*'), 'the document no longer counts as modified');
  });
});
