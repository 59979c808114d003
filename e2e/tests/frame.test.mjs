// The editor's frame as a user meets it: start-up, documents in tabs, saving
// through the (scripted) native dialogs, view modes, zoom and the status bar.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { startProgram, queueDialogAnswers, dialogsAsked, screenshot, workFolder } from '../support/program.mjs';
import { chord, clickButton, exists, pressOn, tabs, text, waitFor, waitForFrame } from '../support/page.mjs';
import { SOURCE_FIELD, sourceField, sourceText } from '../support/sourceField.mjs';

let folder;
before(() => {
  folder = mkdtempSync(join(workFolder, 'frame-'));
});

const title = (driver) => text(driver, '[data-testid="titlebar-title"]');

const newTab = (driver) => driver.findElement(By.css('button[title="新建文件"]')).click();

test('a Markdown file named on the command line opens in a tab after the splash screen', async () => {
  const path = join(folder, 'notes.md');
  writeFileSync(path, '# Notes\n\nhello, 你好 123\n`code` text');
  const driver = await startProgram([path]);
  try {
    assert.equal(await exists(driver, '[data-testid="splash"]'), true);
    assert.equal(await driver.getTitle(), 'Inkpress - Markdown Editor');
    await waitForFrame(driver);
    await waitFor(driver, async () => (await tabs(driver)).length === 1, 'the file did not open');
    assert.deepEqual(await tabs(driver), ['notes.md']);
    assert.equal(await title(driver), 'notes.md');
    const field = await sourceField(driver);
    assert.equal(await sourceText(driver), '# Notes\n\nhello, 你好 123\n`code` text');

    // Notes, hello, 你, 好, text: the number and the code span count nothing.
    assert.equal(await text(driver, '[data-testid="status-words"]'), '字数: 5');
    assert.equal(await text(driver, '[data-testid="status-lines"]'), '行数: 4');
    assert.equal(await text(driver, '[data-testid="status-characters"]'), '字符: 34');
    assert.equal(await text(driver, '.status-saved'), '✓ 已保存');
    await field.click();
    await chord(driver, Key.CONTROL, Key.HOME);
    await waitFor(driver, async () => (await text(driver, '[data-testid="status-caret"]')) === '行 1, 列 1', 'no caret place');
  } finally {
    await driver.quit();
  }
});

test('documents are made, typed, saved, saved under a new name and closed', async (t) => {
  const driver = await startProgram();
  after(() => driver.quit());
  await waitForFrame(driver);
  assert.equal(await title(driver), 'Inkpress');
  assert.equal(await text(driver, '.welcome-title'), '欢迎使用 Inkpress');

  await t.test('a new document, typed into, is marked unsaved', async () => {
    await chord(driver, Key.CONTROL, 'n');
    await waitFor(driver, async () => (await tabs(driver)).length === 1, 'Ctrl+N made no document');
    const field = await sourceField(driver);
    await field.sendKeys('Hello world', Key.ENTER, 'second line');
    await waitFor(driver, async () => (await title(driver)) === 'Untitled.md*', 'the title bar shows no "*"');
    assert.deepEqual(await tabs(driver), ['Untitled.md*']);
    assert.equal(await text(driver, '.status-unsaved'), '● 未保存');
    // Typing reaches the document after a pause, which a busy machine may take mid-way.
    await waitFor(driver, async () => (await text(driver, '[data-testid="status-words"]')) === '字数: 4', 'the word count did not follow');
    assert.equal(await text(driver, '[data-testid="status-caret"]'), '行 2, 列 12');
  });

  const saved = join(folder, 'typed.md');
  await t.test('saving asks where, writes the text and clears the marks', async () => {
    queueDialogAnswers(saved);
    await chord(driver, Key.CONTROL, 's');
    await waitFor(driver, () => existsSync(saved), 'nothing was written');
    assert.equal(readFileSync(saved, 'utf8'), 'Hello world\nsecond line');
    const asked = dialogsAsked().at(-1);
    assert.deepEqual(asked, {
      dialog: 'save',
      title: null,
      filters: [{ name: 'Markdown', extensions: ['md'] }],
      defaultPath: 'Untitled.md',
    });
    await waitFor(driver, async () => (await title(driver)) === 'typed.md', 'the title bar still shows "*"');
    assert.deepEqual(await tabs(driver), ['typed.md']);
    assert.equal(await text(driver, '.toast-success .toast-message'), '文件 "typed.md" 已保存');
    assert.equal(await text(driver, '.status-saved'), '✓ 已保存');
  });

  await t.test('saving again writes to the same file without asking', async () => {
    const questions = dialogsAsked().length;
    await sourceField(driver).sendKeys('!');
    await chord(driver, Key.CONTROL, 's');
    await waitFor(driver, () => readFileSync(saved, 'utf8') === 'Hello world\nsecond line!', 'the second save wrote nothing');
    assert.equal(dialogsAsked().length, questions);
  });

  await t.test('save as writes a new file and the same tab follows it', async () => {
    const copy = join(folder, 'copy.md');
    await sourceField(driver).sendKeys(' more');
    queueDialogAnswers(copy);
    await chord(driver, Key.CONTROL, Key.SHIFT, 's');
    await waitFor(driver, () => existsSync(copy), 'save as wrote nothing');
    assert.equal(readFileSync(copy, 'utf8'), 'Hello world\nsecond line! more');
    assert.equal(readFileSync(saved, 'utf8'), 'Hello world\nsecond line!');
    // The dialog opens beside the document's own file.
    assert.equal(dialogsAsked().at(-1).defaultPath, saved);
    await waitFor(driver, async () => (await tabs(driver)).join() === 'copy.md', 'the tab does not show the new name');
  });

  await t.test('the tab menu closes other tabs, then unmodified ones', async () => {
    await newTab(driver);
    await sourceField(driver).sendKeys('draft');
    await newTab(driver);
    await waitFor(driver, async () => (await tabs(driver)).length === 3, 'no third tab');

    await clickButton(driver, '⋮');
    assert.equal(await text(driver, '#portal-root [role=menu]'), '关闭所有标签 (有改动)关闭其他标签关闭未改动的标签重新打开关闭的标签Ctrl+Shift+T');
    await driver.findElements(By.css('[role=tab]')).then((all) => all[1].click());
    await clickButton(driver, '⋮');
    await pressOn(driver, '#portal-root [role=menuitem]', '关闭其他标签');
    assert.deepEqual(await tabs(driver), ['Untitled.md*']);
    assert.equal(await exists(driver, '#portal-root [role=menu]'), false);

    await chord(driver, Key.CONTROL, 'n');
    await clickButton(driver, '⋮');
    await pressOn(driver, '#portal-root [role=menuitem]', '关闭未改动的标签');
    assert.deepEqual(await tabs(driver), ['Untitled.md*']);
    await clickButton(driver, '⋮');
    await pressOn(driver, '#portal-root [role=menuitem]', '关闭所有标签');
    assert.deepEqual(await tabs(driver), []);
    assert.equal(await title(driver), 'Inkpress');
    await screenshot(driver, 'frame-welcome');
  });
});

test('view modes, zoom limits, themes and screenshots of the frame', async (t) => {
  const path = join(folder, 'showcase.md');
  writeFileSync(path, '# 标题\n\nSome **bold** text and `code`.\n\n- one\n- two\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n$$E = mc^2$$\n');
  const driver = await startProgram([path]);
  after(() => driver.quit());
  await waitForFrame(driver);
  await waitFor(driver, async () => (await tabs(driver)).length === 1, 'the file did not open');
  const zoom = () => text(driver, '[data-testid="toolbar-zoom"]');

  await t.test('zoom stops at 200 and at 50 per cent, and resets to 100', async () => {
    for (let step = 0; step < 12; step += 1) await clickButton(driver, '+');
    assert.equal(await zoom(), '200%');
    await chord(driver, Key.CONTROL, Key.SHIFT, '=');
    assert.equal(await zoom(), '200%');
    for (let step = 0; step < 16; step += 1) await clickButton(driver, '-');
    assert.equal(await zoom(), '50%');
    await clickButton(driver, '重置');
    assert.equal(await zoom(), '100%');
    await chord(driver, Key.CONTROL, Key.SHIFT, '=');
    assert.equal(await zoom(), '110%');
    await clickButton(driver, '重置');
  });

  // The editor is the rich view or the source field, whichever view an earlier test left chosen.
  const EDITOR = `${SOURCE_FIELD}, .wysiwyg-editor`;
  const shown = () =>
    driver.executeScript(
      "return ['.titlebar', '.toolbar', '.sidebar', '.tabbar', arguments[0], '.statusbar'].filter((s) => document.querySelector(s));",
      EDITOR,
    );

  await t.test('focus mode keeps only the title bar and the editor, and brings the rest back', async () => {
    assert.deepEqual(await shown(), ['.titlebar', '.toolbar', '.sidebar', '.tabbar', EDITOR, '.statusbar']);
    await chord(driver, Key.F8);
    assert.deepEqual(await shown(), ['.titlebar', '.tabbar', EDITOR]);
    await screenshot(driver, 'frame-focus-mode');
    await chord(driver, Key.F8);
    assert.deepEqual(await shown(), ['.titlebar', '.toolbar', '.sidebar', '.tabbar', EDITOR, '.statusbar']);
  });

  await t.test('the usage guide opens from the help menu and stays until its close button', async () => {
    await clickButton(driver, '❓帮助 ▼');
    await pressOn(driver, '#portal-root [role=menuitem]', '使用说明');
    await waitFor(driver, () => exists(driver, '.help-body h1'), 'no usage guide');
    assert.equal(await text(driver, '.help-body h1'), '# Inkpress 使用说明');
    await chord(driver, Key.ESCAPE);
    await screenshot(driver, 'frame-help');
    await driver.findElement(By.css('.help-view .full-view-close')).click();
    assert.equal(await exists(driver, '.help-view'), false);
  });

  await t.test('the light frame in split mode', async () => {
    await clickButton(driver, '分屏');
    await waitFor(driver, () => exists(driver, '.split-preview h1'), 'no preview');
    assert.equal(await driver.executeScript("return document.documentElement.classList.contains('dark');"), false);
    await screenshot(driver, 'frame-light');
  });

  await t.test('the dark theme, chosen in the settings, applies at the next start', async () => {
    await driver.executeScript(
      "localStorage.setItem('settings-storage', JSON.stringify({ state: { theme: { mode: 'dark' } }, version: 0 }));",
    );
    await driver.navigate().refresh();
    await waitForFrame(driver);
    assert.equal(await driver.executeScript("return document.documentElement.classList.contains('dark');"), true);
    const background = await driver.executeScript("return getComputedStyle(document.querySelector('.editor-area')).backgroundColor;");
    assert.equal(background, 'rgb(31, 41, 55)');
    queueDialogAnswers(path);
    await chord(driver, Key.CONTROL, 'o');
    // The reload brought back the last run's tab in the view it was left in.
    await driver.findElement(By.css('button[title="分屏模式"]')).click();
    await waitFor(driver, () => exists(driver, '.split-preview h1'), 'no preview');
    await clickButton(driver, '编辑 ▼');
    await screenshot(driver, 'frame-dark');
  });
});
