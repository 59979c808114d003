// Quick open in the real window: Ctrl+P lists the working folder's documents
// from the core's walk, typed parts of a name find one, Enter opens it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Key } from 'selenium-webdriver';
import { queueDialogAnswers, screenshot, startProgram, workFolder } from '../support/program.mjs';
import { chord, clickButton, exists, tabs, text, texts, waitFor, waitForFrame } from '../support/page.mjs';
import { sourceText } from '../support/sourceField.mjs';

let folder;
before(() => {
  folder = mkdtempSync(join(workFolder, 'quickopen-'));
  mkdirSync(join(folder, 'journal', '2026'), { recursive: true });
  mkdirSync(join(folder, 'notes'), { recursive: true });
  writeFileSync(join(folder, 'readme.md'), '# Readme\n');
  writeFileSync(join(folder, 'journal', '2026', 'spring-plan.md'), '# Spring plan\n\nSow the beans.\n');
  writeFileSync(join(folder, 'notes', 'planets.md'), '# Planets\n');
  writeFileSync(join(folder, 'notes', 'cover.png'), 'not a document');
});

const listed = (driver) => texts(driver, '.quick-open-item .quick-open-path');
const boxHasFocus = (driver) =>
  driver.executeScript("return document.activeElement?.classList.contains('quick-open-input') === true;");

async function typeKeys(driver, keys) {
  await driver.actions().sendKeys(keys).perform();
}

test('Ctrl+P opens a document of the working folder by part of its name', async (t) => {
  const driver = await startProgram();
  after(async () => {
    // The tests after this one start with no working folder.
    await driver.executeScript("localStorage.removeItem('file-storage');");
    await driver.quit();
  });
  await waitForFrame(driver);
  await clickButton(driver, '📁文件');
  queueDialogAnswers(folder);
  await clickButton(driver, '打开目录');
  await waitFor(driver, async () => (await texts(driver, '.tree-row')).length === 3, 'the folder was not listed');

  await t.test('the box lists the documents below the folder, with the focus in its field', async () => {
    await chord(driver, Key.CONTROL, 'p');
    await waitFor(driver, () => boxHasFocus(driver), 'the quick-open field did not take the focus');
    await waitFor(driver, async () => (await listed(driver)).length === 3, 'the folder\'s documents were not listed');
    assert.deepEqual(
      [...(await listed(driver))].sort(),
      ['journal/2026/spring-plan.md', 'notes/planets.md', 'readme.md'],
    );
  });

  await t.test('typed letters of a name find it, and Enter opens it', async () => {
    await typeKeys(driver, 'sprpl');
    await waitFor(driver, async () => (await listed(driver)).join() === 'journal/2026/spring-plan.md', 'no single match');
    assert.equal(await text(driver, '.quick-open-item b'), 'spr');
    await screenshot(driver, 'quickopen-match');
    await typeKeys(driver, Key.ENTER);
    await waitFor(driver, async () => (await tabs(driver)).join() === 'spring-plan.md', 'spring-plan.md did not open');
    assert.equal(await exists(driver, '.quick-open'), false);
    assert.equal(await sourceText(driver), '# Spring plan\n\nSow the beans.\n');
  });

  await t.test('opened again, the recent document comes first; the arrow keys choose another', async () => {
    await chord(driver, Key.CONTROL, 'p');
    await waitFor(driver, () => boxHasFocus(driver), 'the quick-open field did not take the focus');
    await typeKeys(driver, 'pl');
    await waitFor(driver, async () => (await listed(driver)).length === 2, 'both plans were not listed');
    assert.deepEqual(await listed(driver), ['journal/2026/spring-plan.md', 'notes/planets.md']);
    assert.equal(await text(driver, '.quick-open-recent'), '最近');
    await typeKeys(driver, Key.ARROW_DOWN + Key.ENTER);
    await waitFor(driver, async () => (await tabs(driver)).join() === 'spring-plan.md,planets.md', 'planets.md did not open');
  });

  await t.test('Escape closes the box without opening anything', async () => {
    await chord(driver, Key.CONTROL, 'p');
    await waitFor(driver, () => boxHasFocus(driver), 'the quick-open field did not take the focus');
    await typeKeys(driver, 'readme' + Key.ESCAPE);
    await waitFor(driver, async () => !(await exists(driver, '.quick-open')), 'the box stayed open');
    assert.deepEqual(await tabs(driver), ['spring-plan.md', 'planets.md']);
  });
});
