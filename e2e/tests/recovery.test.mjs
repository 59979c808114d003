// Nothing typed is lost: text typed in a file and in an untitled document
// comes back after the program was killed; a closed tab comes back with
// Ctrl+Shift+T; the next start shows the last run's tabs and active tab.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, readFileSync, readdirSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import {
  startProgram,
  killProgram,
  queueDialogAnswers,
  recoveryFolder,
  until,
  workFolder,
} from '../support/program.mjs';
import { chord, tabs, text, texts, waitFor, waitForFrame } from '../support/page.mjs';
import { sourceField, sourceText } from '../support/sourceField.mjs';

const title = (driver) => text(driver, '[data-testid="titlebar-title"]');
const toasts = (driver) => texts(driver, '.toast-message');

/** The unsaved texts the recovery folder holds now. */
function keptTexts() {
  if (!existsSync(recoveryFolder)) return [];
  return readdirSync(recoveryFolder)
    .filter((name) => name.startsWith('doc-'))
    .map((name) => JSON.parse(readFileSync(join(recoveryFolder, name), 'utf8')).content)
    .sort();
}

const keptSession = () => {
  const path = join(recoveryFolder, 'session.json');
  return existsSync(path) ? JSON.parse(readFileSync(path, 'utf8')) : null;
};

async function showTab(driver, name) {
  const tab = await driver.findElement(By.xpath(`//div[@role='tab'][.//span[@class='tab-name' and text()='${name}']]`));
  await tab.click();
  await waitFor(driver, async () => (await title(driver))?.replace(/\*$/, '') === name, `${name} was not shown`);
}

/** Ends a session whose program is gone already. */
const forget = (driver) => driver.quit().catch(() => {});

test('text typed in a file and in an untitled document survives a kill', async () => {
  const folder = mkdtempSync(join(workFolder, 'recovery-'));
  const file = join(folder, 'kept.md');
  writeFileSync(file, '# Kept\n');

  const driver = await startProgram([file]);
  let typedInFile;
  try {
    await waitForFrame(driver);
    await waitFor(driver, async () => (await tabs(driver)).length === 1, 'the file did not open');
    await sourceField(driver).sendKeys(Key.END, 'typed in the file');
    typedInFile = await sourceText(driver);
    await chord(driver, Key.CONTROL, 'n');
    await waitFor(driver, async () => (await tabs(driver)).length === 2, 'no new document');
    await sourceField(driver).sendKeys('typed in the untitled document');
    await waitFor(driver, async () => (await tabs(driver)).join() === 'kept.md*,Untitled.md*', 'the edits did not reach the documents');
    // Kept within about a second of the last key.
    await until(() => keptTexts().join('|') === [typedInFile, 'typed in the untitled document'].sort().join('|'), 'the texts were not kept', 5000);
  } finally {
    killProgram();
    await forget(driver);
  }

  const restarted = await startProgram([], { keepLastRun: true });
  try {
    await waitForFrame(restarted);
    await waitFor(restarted, async () => (await tabs(restarted)).join() === 'kept.md*,Untitled.md*', 'the documents did not come back');
    assert.equal(await title(restarted), 'Untitled.md*', 'the last active tab is active again');
    assert.equal(await sourceText(restarted), 'typed in the untitled document');
    await showTab(restarted, 'kept.md');
    assert.equal(await sourceText(restarted), typedInFile);
    assert.ok((await toasts(restarted)).includes('已恢复 2 个文档的未保存改动：kept.md、Untitled.md'));
    assert.equal(readFileSync(file, 'utf8'), '# Kept\n', 'the file itself was not written');
  } finally {
    await restarted.quit();
  }
});

test('a closed modified tab comes back with Ctrl+Shift+T', async () => {
  const folder = mkdtempSync(join(workFolder, 'recovery-'));
  const file = join(folder, 'closed.md');
  writeFileSync(file, '# Closed\n');

  const driver = await startProgram([file]);
  try {
    await waitForFrame(driver);
    await waitFor(driver, async () => (await tabs(driver)).length === 1, 'the file did not open');
    await sourceField(driver).sendKeys(Key.END, 'typed before closing');
    const typed = await sourceText(driver);
    await waitFor(driver, async () => (await tabs(driver)).join() === 'closed.md*', 'the edit did not reach the document');

    await driver.findElement(By.css('button[aria-label="关闭 closed.md"]')).click();
    await waitFor(driver, async () => (await tabs(driver)).length === 0, 'the tab did not close');
    assert.ok((await toasts(driver)).includes('已关闭「closed.md」，未保存的改动可恢复'));
    assert.ok(await driver.findElement(By.xpath("//button[@class='toast-action' and text()='撤销']")));

    await chord(driver, Key.CONTROL, Key.SHIFT, 't');
    await waitFor(driver, async () => (await tabs(driver)).join() === 'closed.md*', 'the closed tab did not come back');
    assert.equal(await sourceText(driver), typed);
    assert.equal(readFileSync(file, 'utf8'), '# Closed\n');
  } finally {
    await driver.quit();
  }
});

test("the next start shows the last run's tabs and active tab; a file named on the command line joins them", async () => {
  const folder = mkdtempSync(join(workFolder, 'recovery-'));
  const [first, second, third] = ['first.md', 'second.md', 'third.md'].map((name) => {
    const path = join(folder, name);
    writeFileSync(path, `# ${name}\n`);
    return path;
  });

  const driver = await startProgram([first]);
  try {
    await waitForFrame(driver);
    await waitFor(driver, async () => (await tabs(driver)).length === 1, 'the first file did not open');
    queueDialogAnswers(second);
    await chord(driver, Key.CONTROL, 'o');
    await waitFor(driver, async () => (await title(driver)) === 'second.md', 'the second file did not open');
    await showTab(driver, 'first.md');
    await until(() => keptSession()?.tabs.length === 2 && keptSession()?.activeId === keptSession()?.tabs[0].id, 'the tabs were not kept', 5000);
  } finally {
    await driver.quit();
  }

  const again = await startProgram([], { keepLastRun: true });
  try {
    await waitForFrame(again);
    await waitFor(again, async () => (await tabs(again)).join() === 'first.md,second.md', "the last run's tabs did not come back");
    assert.equal(await title(again), 'first.md');
  } finally {
    await again.quit();
  }

  const withFile = await startProgram([third], { keepLastRun: true });
  try {
    await waitForFrame(withFile);
    await waitFor(withFile, async () => (await tabs(withFile)).join() === 'first.md,second.md,third.md', 'the tabs and the named file did not all open');
    await waitFor(withFile, async () => (await title(withFile)) === 'third.md', 'the named file is not the active one');
  } finally {
    await withFile.quit();
  }
});
