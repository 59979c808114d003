// The side bar as a user meets it: choosing a working folder through the
// (scripted) folder dialog, browsing and opening files from the tree, and the
// recent-file list.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';
import { startProgram, queueDialogAnswers, dialogsAsked, screenshot, workFolder } from '../support/program.mjs';
import { clickButton, tabs, text, texts, waitFor, waitForFrame } from '../support/page.mjs';
import { sourceText } from '../support/sourceField.mjs';

let folder;
before(() => {
  folder = mkdtempSync(join(workFolder, 'sidebar-'));
  mkdirSync(join(folder, 'notes', 'drafts'), { recursive: true });
  writeFileSync(join(folder, 'readme.md'), '# Readme\n\nThe top file.\n');
  writeFileSync(join(folder, 'Makefile'), 'all:\n');
  writeFileSync(join(folder, 'notes', 'todo.md'), '# 待办\n\n- write\n');
  writeFileSync(join(folder, 'notes', 'drafts', 'idea.txt'), 'an idea\n');
});

const treeRows = (driver) =>
  driver.executeScript(
    `return [...document.querySelectorAll('.tree-row')].map((row) =>
       row.style.paddingLeft + ' ' + row.querySelector('.tree-mark').textContent + ' ' + row.querySelector('.sidebar-row-name').textContent);`,
  );

async function clickRow(driver, name) {
  const row = await driver.findElement(By.xpath(`//div[@role='treeitem'][span[@class='sidebar-row-name' and text()='${name}']]`));
  await row.click();
}

test('the working folder, its tree and the recent files', async (t) => {
  const driver = await startProgram();
  after(() => driver.quit());
  await waitForFrame(driver);
  // Files opened by earlier tests of the run are on the recent list.
  await clickButton(driver, '🕐最近');
  if ((await texts(driver, '.recent-clear')).length > 0) await clickButton(driver, '清空列表');

  await t.test('a working folder is chosen in the folder dialog and its entries are listed, folders first', async () => {
    await clickButton(driver, '📁文件');
    assert.equal(await text(driver, '.sidebar-empty'), '📂未选择工作目录点击"打开目录"选择文件夹');
    queueDialogAnswers(folder);
    await clickButton(driver, '打开目录');
    await waitFor(driver, async () => (await treeRows(driver)).length === 3, 'the folder was not listed');
    assert.deepEqual(dialogsAsked().at(-1), { dialog: 'folder', title: '选择工作目录', defaultPath: null });
    assert.deepEqual(await treeRows(driver), ['8px ▶ notes', '8px 📄 Makefile', '8px 📝 readme.md']);
    assert.equal(await text(driver, '.explorer-folder'), `📂 ${folder.split('/').at(-1)}`);
  });

  await t.test('folders expand one level deeper, and a file opens from the tree', async () => {
    await clickRow(driver, 'notes');
    await waitFor(driver, async () => (await treeRows(driver)).length === 5, 'notes did not expand');
    await clickRow(driver, 'drafts');
    await waitFor(driver, async () => (await treeRows(driver)).length === 6, 'drafts did not expand');
    assert.deepEqual(await treeRows(driver), [
      '8px ▼ notes',
      '24px ▼ drafts',
      '40px 📄 idea.txt',
      '24px 📝 todo.md',
      '8px 📄 Makefile',
      '8px 📝 readme.md',
    ]);
    await clickRow(driver, 'todo.md');
    await waitFor(driver, async () => (await tabs(driver)).join() === 'todo.md', 'todo.md did not open');
    assert.equal(await sourceText(driver), '# 待办\n\n- write\n');
    await clickRow(driver, 'Makefile');
    assert.deepEqual(await tabs(driver), ['todo.md']);
    await screenshot(driver, 'sidebar-explorer');
  });

  await t.test('a file added on disk shows after the refresh button', async () => {
    writeFileSync(join(folder, 'notes', 'added.md'), 'new\n');
    await driver.findElement(By.css('.explorer-refresh')).click();
    await waitFor(driver, async () => (await treeRows(driver)).includes('24px 📝 added.md'), 'the new file is not listed');
  });

  await t.test('the outline shows the open document\'s headings', async () => {
    await clickButton(driver, '📋大纲');
    assert.deepEqual(await texts(driver, '.outline-item'), ['待办']);
  });

  await t.test('the recent list reopens a closed file, and entries are removed and cleared', async () => {
    await clickButton(driver, '📁文件');
    await waitFor(driver, async () => (await treeRows(driver)).length === 3, 'the folder was not read again');
    await clickRow(driver, 'readme.md');
    await waitFor(driver, async () => (await tabs(driver)).length === 2, 'readme.md did not open');
    await clickButton(driver, '🕐最近');
    assert.deepEqual(await texts(driver, '.recent-item .sidebar-row-name'), ['readme.md', 'todo.md']);

    await driver.findElement(By.css('[role=tab] .tab-close')).click();
    await waitFor(driver, async () => (await tabs(driver)).join() === 'readme.md', 'todo.md was not closed');
    await driver.findElements(By.css('.recent-item')).then((items) => items[1].click());
    await waitFor(driver, async () => (await tabs(driver)).join() === 'readme.md,todo.md', 'todo.md did not reopen');
    assert.equal(await sourceText(driver), '# 待办\n\n- write\n');

    const first = await driver.findElement(By.css('.recent-item'));
    await driver.actions().move({ origin: first }).perform();
    await driver.findElement(By.css('.recent-item .recent-remove')).click();
    assert.deepEqual(await texts(driver, '.recent-item .sidebar-row-name'), ['readme.md']);
    await clickButton(driver, '清空列表');
    assert.equal(await text(driver, '.sidebar-empty'), '没有最近打开的文件');
  });
});
