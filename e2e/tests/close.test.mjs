// Closing the window with the close button while auto-save is on: edits left
// in a tab that is not the active one reach the disk before the program
// ends, and no temporary file is left beside the document.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { Key } from 'selenium-webdriver';
import {
  startProgram,
  queueDialogAnswers,
  topLevelWindows,
  askWindowToClose,
  until,
  workFolder,
  WINDOW_TITLE,
} from '../support/program.mjs';
import { tabs, text, waitFor, waitForFrame, chord } from '../support/page.mjs';
import { sourceField, sourceText } from '../support/sourceField.mjs';

const title = (driver) => text(driver, '[data-testid="titlebar-title"]');

test('closing the window saves a modified background tab, then the program ends', async () => {
  const folder = mkdtempSync(join(workFolder, 'close-'));
  const first = join(folder, 'first.md');
  const second = join(folder, 'second.md');
  writeFileSync(first, '# First\n');
  writeFileSync(second, '# Second\n');

  const driver = await startProgram([first]);
  let ended = false;
  try {
    await waitForFrame(driver);
    await waitFor(driver, async () => (await tabs(driver)).length === 1, 'the file did not open');
    await sourceField(driver).sendKeys(Key.END, 'typed before closing');
    const typed = await sourceText(driver);
    await waitFor(driver, async () => (await title(driver)) === 'first.md*', 'the edit did not reach the document');

    queueDialogAnswers(second);
    await chord(driver, Key.CONTROL, 'o');
    await waitFor(driver, async () => (await title(driver)) === 'second.md', 'the second file did not open');
    assert.deepEqual(await tabs(driver), ['first.md*', 'second.md']);
    assert.equal(readFileSync(first, 'utf8'), '# First\n', 'saved before the window was closed');

    const [window] = topLevelWindows().filter((candidate) => candidate.title === WINDOW_TITLE);
    askWindowToClose(window.id);
    await until(() => !topLevelWindows().some((candidate) => candidate.id === window.id), 'the window stayed open');
    ended = true;

    assert.equal(readFileSync(first, 'utf8'), typed);
    assert.equal(readFileSync(second, 'utf8'), '# Second\n');
    assert.deepEqual(readdirSync(folder).sort(), ['first.md', 'second.md']);
  } finally {
    // The program has gone on its own; the session only needs ending.
    await driver.quit().catch((error) => {
      if (!ended) throw error;
    });
  }
});
