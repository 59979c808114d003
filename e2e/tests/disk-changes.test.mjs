// Open documents whose files another program changes, replaces across a
// folder or deletes: the editor follows an unmodified document, keeps the
// user's unsaved text under a bar that says so, never writes over the other
// program's change unasked, and writes a deleted file again when saved.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { startProgram, queueDialogAnswers, dialogAnswersLeft, dialogsAsked, screenshot, workFolder } from '../support/program.mjs';
import { chord, clickButton, exists, pressOn, tabs, text, waitFor, waitForFrame } from '../support/page.mjs';
import { sourceField, sourceText } from '../support/sourceField.mjs';

// Auto-save every 5 seconds, so that a test sees it act, yet not between a key and the step that needs it unsaved.
const AUTO_SAVE_SECONDS = 5;

const folder = mkdtempSync(join(workFolder, 'disk-'));
const quiet = join(folder, 'quiet.md');
const busy = join(folder, 'busy.md');
const onDisk = (path) => readFileSync(path, 'utf8');

async function open(driver, path) {
  queueDialogAnswers(path);
  await chord(driver, Key.CONTROL, 'o');
  const name = path.split('/').at(-1);
  await waitFor(driver, async () => (await text(driver, '[data-testid="titlebar-title"]')) === name, `${name} did not open`);
}

async function activate(driver, name) {
  await driver.findElement(By.xpath(`//div[@role='tab'][.//span[@class='tab-name'][text()='${name}']]`)).click();
  await waitFor(driver, async () => (await text(driver, '[data-testid="titlebar-title"]'))?.startsWith(name), `${name} was not activated`);
}

/** Answers the next question and waits until it was asked; yields its text. */
async function answerQuestion(driver, answer, action) {
  const asked = dialogsAsked().length;
  queueDialogAnswers(answer);
  await action();
  await waitFor(driver, () => dialogAnswersLeft() === 0 && dialogsAsked().length > asked, 'nothing was asked');
  return dialogsAsked().at(-1).message;
}

const barShown = (driver) => exists(driver, '.disk-change-bar');

test('files changed on disk while their documents are open', async (t) => {
  writeFileSync(quiet, 'first line\nsecond line\n');
  writeFileSync(busy, 'as read\n');
  const driver = await startProgram();
  after(() => driver.quit());
  await waitForFrame(driver);
  await driver.executeScript(
    'localStorage.setItem("settings-storage", JSON.stringify({ state: { editor: { autoSaveInterval: arguments[0] } }, version: 0 }));',
    AUTO_SAVE_SECONDS,
  );
  await driver.navigate().refresh();
  await waitForFrame(driver);
  await open(driver, quiet);
  await open(driver, busy);

  await t.test('an unmodified document shows the new text, caret kept', async () => {
    await activate(driver, 'quiet.md');
    const field = await sourceField(driver);
    await field.click();
    await chord(driver, Key.CONTROL, Key.END);
    writeFileSync(quiet, 'first line\nsecond line, changed elsewhere\nthird line\n');
    await waitFor(driver, async () => (await sourceText(driver)) === 'first line\nsecond line, changed elsewhere\nthird line\n', 'the new text was not shown');
    assert.deepEqual(await tabs(driver), ['quiet.md', 'busy.md']);
    assert.equal(await barShown(driver), false);
    // Typing goes on where the caret was: at the end.
    await field.sendKeys('typed after');
    await waitFor(driver, async () => (await sourceText(driver)).endsWith('third line\ntyped after'), 'the caret moved');
    await chord(driver, Key.CONTROL, 's');
    await waitFor(driver, () => onDisk(quiet).endsWith('typed after'), 'quiet.md was not saved');
  });

  await t.test('under unsaved edits the bar appears, and Ctrl+S asks before writing over the file', async () => {
    await activate(driver, 'busy.md');
    const field = await sourceField(driver);
    await field.click();
    await chord(driver, Key.CONTROL, Key.END);
    await field.sendKeys('mine');
    await waitFor(driver, async () => (await tabs(driver)).includes('busy.md*'), 'busy.md was not modified');
    writeFileSync(busy, 'theirs\n');
    await waitFor(driver, () => barShown(driver), 'no bar');
    assert.equal(await text(driver, '.disk-change-message'), '此文件已在磁盘上被其他程序修改，你有未保存的修改。');
    assert.equal(await sourceText(driver), 'as read\nmine');
    await screenshot(driver, 'disk-change-bar');

    const question = await answerQuestion(driver, false, () => chord(driver, Key.CONTROL, 's'));
    assert.equal(question, '"busy.md" 已在磁盘上被其他程序修改。要用你的版本覆盖磁盘上的文件吗？');
    assert.equal(onDisk(busy), 'theirs\n');
    assert.ok(await barShown(driver));

    await answerQuestion(driver, true, () => chord(driver, Key.CONTROL, 's'));
    await waitFor(driver, () => onDisk(busy) === 'as read\nmine', 'the user\'s version was not written');
    await waitFor(driver, async () => !(await barShown(driver)), 'the bar stayed');
    assert.deepEqual(await tabs(driver), ['quiet.md', 'busy.md']);
  });

  await t.test('"重新加载" takes the file\'s text once confirmed', async () => {
    const field = await sourceField(driver);
    await field.sendKeys(' again');
    await waitFor(driver, async () => (await tabs(driver)).includes('busy.md*'), 'busy.md was not modified');
    writeFileSync(busy, 'theirs again\n');
    await waitFor(driver, () => barShown(driver), 'no bar');
    // The toasts of the saves before stand over the bar's buttons until they go.
    await waitFor(driver, async () => !(await exists(driver, '.toast')), 'the toasts did not go', 15000);
    const question = await answerQuestion(driver, true, () => clickButton(driver, '重新加载'));
    assert.equal(question, '重新加载 "busy.md" 将丢弃你未保存的修改。要继续吗？');
    await waitFor(driver, async () => (await sourceText(driver)) === 'theirs again\n', 'the file\'s text was not taken');
    assert.deepEqual(await tabs(driver), ['quiet.md', 'busy.md']);
  });

  await t.test('a replace across files under unsaved edits is not undone by auto-save', async () => {
    await clickButton(driver, '编辑 ▼');
    await pressOn(driver, '#portal-root [role=menuitem]', '在文件中替换');
    await waitFor(driver, async () => (await text(driver, '.search-panel')) !== null, 'the search panel did not open');
    for (const [selector, value] of [['.search-query', 'theirs'], ['.search-folder', folder], ['.search-replacement', 'replaced']]) {
      const input = await driver.findElement(By.css(selector));
      await input.clear();
      await input.sendKeys(value);
    }
    await driver.findElement(By.css('.search-query')).sendKeys(Key.ENTER);
    await waitFor(driver, async () => ((await text(driver, '.search-summary span')) ?? '').startsWith('共 1 个匹配'), 'no results');

    // Edited just before the replace, so that it is modified, and unsaved, when the replace runs.
    const field = await sourceField(driver);
    await field.click();
    await chord(driver, Key.CONTROL, Key.END);
    await field.sendKeys('my addition');
    await waitFor(driver, async () => (await tabs(driver)).includes('busy.md*'), 'busy.md was not modified');
    await driver.findElement(By.xpath("//button[normalize-space(.)='替换全部']")).click();
    await waitFor(driver, () => onDisk(busy) === 'replaced again\n', 'busy.md was not rewritten');
    await waitFor(driver, () => barShown(driver), 'no bar');

    // Several auto-save intervals with the document modified and unchanged.
    await driver.sleep(AUTO_SAVE_SECONDS * 3 * 1000);
    assert.equal(onDisk(busy), 'replaced again\n');
    assert.ok((await tabs(driver)).includes('busy.md*'));
    assert.equal(await sourceText(driver), 'theirs again\nmy addition');
  });

  await t.test('a deleted file: the tab says so, and saving writes it again', async () => {
    await activate(driver, 'quiet.md');
    rmSync(quiet);
    await waitFor(driver, () => exists(driver, '.tab-deleted'), 'the tab did not say the file was deleted');
    assert.equal(await text(driver, '.tab-deleted'), '(已删除)');
    assert.ok((await tabs(driver)).includes('quiet.md*'));
    await screenshot(driver, 'disk-change-deleted');
    // Auto-save leaves the deletion alone; the user's save writes the file again.
    await driver.sleep(AUTO_SAVE_SECONDS * 2 * 1000);
    assert.equal(existsSync(quiet), false);
    await chord(driver, Key.CONTROL, 's');
    await waitFor(driver, () => existsSync(quiet), 'quiet.md was not written again');
    assert.equal(onDisk(quiet), 'first line\nsecond line, changed elsewhere\nthird line\ntyped after');
    await waitFor(driver, async () => !(await exists(driver, '.tab-deleted')), 'the tab still says deleted');
  });
});
