// Editing Markdown in the source and split views as a user does: typing,
// undo of a burst, the formatting chords and menus, the clipboard through
// the edit menu, and find and replace.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { startProgram, invoke, screenshot, workFolder } from '../support/program.mjs';
import { chord, clickButton, exists, text, waitFor } from '../support/page.mjs';
import { sourceField, sourceText } from '../support/sourceField.mjs';

let folder;
before(() => {
  folder = mkdtempSync(join(workFolder, 'source-'));
});

const title = (driver) => text(driver, '[data-testid="titlebar-title"]');

/** Presses the mouse on a menu entry, the way entries are chosen. */
async function chooseFromMenu(driver, button, entry) {
  await clickButton(driver, button);
  await driver.executeScript(
    `const entry = [...document.querySelectorAll('#portal-root [role=menuitem]')].find((e) => e.textContent.trim().startsWith(arguments[0]));
     entry.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true, button: 0 }));`,
    entry,
  );
}

/** Starts the program on a file holding `content`, in `mode` ("源码" or "分屏"), with the caret at the start. */
async function openDocument(name, content, mode) {
  const path = join(folder, name);
  writeFileSync(path, content);
  const driver = await startProgram([path]);
  after(() => driver.quit());
  await waitFor(driver, () => exists(driver, '.source-view .cm-content, .wysiwyg-editor'), 'no editor', 20000);
  await clickButton(driver, mode);
  await sourceField(driver).click();
  await chord(driver, Key.CONTROL, Key.HOME);
  return driver;
}

/** Waits for typing to reach the document: its tab and the title bar are marked modified. */
const waitForModified = (driver, name) =>
  waitFor(driver, async () => (await title(driver)) === `${name}*`, 'the document is not marked modified');

test('typing in the source view reaches the document, and the split preview follows', async () => {
  const driver = await openDocument('typing.md', '# Title\n\nfirst paragraph\n', '源码');
  await chord(driver, Key.CONTROL, Key.END);
  await sourceField(driver).sendKeys('typed in source');
  await waitForModified(driver, 'typing.md');
  assert.equal(await sourceText(driver), '# Title\n\nfirst paragraph\ntyped in source');
  // The field's own styles, made at run time, are let in by the page's policy.
  assert.equal(await driver.executeScript("return getComputedStyle(document.querySelector('.source-view .cm-scroller')).display;"), 'flex');

  await clickButton(driver, '分屏');
  await waitFor(driver, () => exists(driver, '.split-preview h1'), 'no preview');
  await sourceField(driver).sendKeys(Key.ENTER, Key.ENTER, '## Added *while* split');
  await waitFor(
    driver,
    async () => (await text(driver, '.split-preview h2')) === '# Added while split',
    'the preview does not show the heading just typed',
  );
  assert.equal(await text(driver, '.split-preview h2 em'), 'while');
  await screenshot(driver, 'source-split');
});

/**
 * Types `keys` into the source field and yields the pauses between their
 * key presses, in milliseconds, as the page handled them (the pending push's
 * timer runs on the same clock).
 */
async function typeTimed(driver, keys) {
  await driver.executeScript(`
    window.__keyTimes = [];
    window.__onKey = () => window.__keyTimes.push(performance.now());
    window.addEventListener('keydown', window.__onKey, true);`);
  await sourceField(driver).sendKeys(keys);
  return driver.executeScript(`
    window.removeEventListener('keydown', window.__onKey, true);
    return window.__keyTimes.slice(1).map((time, i) => time - window.__keyTimes[i]);`);
}

test('one Ctrl+Z undoes a burst of typing and puts the caret back', async () => {
  const driver = await openDocument('undo.md', 'alpha omega', '源码');
  await chord(driver, Key.END);
  await sourceField(driver).sendKeys('!');
  await waitForModified(driver, 'undo.md');
  for (let i = 0; i < 7; i += 1) await chord(driver, Key.ARROW_LEFT);

  // Typing reaches the document 300 ms after the last key: a busy machine can
  // pause longer than that between two keys and so cut a burst in two. Such
  // attempts are undone and typed again.
  const burst = ' beta gamma';
  let pauses;
  for (let attempt = 0; attempt < 5; attempt += 1) {
    pauses = await typeTimed(driver, burst);
    assert.equal(await sourceText(driver), 'alpha beta gamma omega!');
    if (Math.max(...pauses) < 250) break;
    while ((await sourceText(driver)) !== 'alpha omega!') await chord(driver, Key.CONTROL, 'z');
    await chord(driver, Key.END);
    for (let i = 0; i < 7; i += 1) await chord(driver, Key.ARROW_LEFT);
  }
  assert.ok(Math.max(...pauses) < 250, `every burst was cut by a long pause: ${pauses}`);

  await chord(driver, Key.CONTROL, 'z');
  assert.equal(await sourceText(driver), 'alpha omega!');
  // The caret is where the burst began, not at the end of the document.
  await sourceField(driver).sendKeys('X');
  assert.equal(await sourceText(driver), 'alphaX omega!');

  await chord(driver, Key.CONTROL, 'z');
  await chord(driver, Key.CONTROL, 'z');
  assert.equal(await sourceText(driver), 'alpha omega');
  await chord(driver, Key.CONTROL, 'y');
  assert.equal(await sourceText(driver), 'alpha omega!');
});

test('formatting through a chord and through the paragraph menu', async () => {
  const driver = await openDocument('format.md', 'make this bold\nHeading line', '源码');
  await chord(driver, Key.END);
  for (let i = 0; i < 4; i += 1) await chord(driver, Key.SHIFT, Key.ARROW_LEFT);
  await chord(driver, Key.CONTROL, 'b');
  assert.equal(await sourceText(driver), 'make this **bold**\nHeading line');
  // The selection stays on the word inside the marks: typing replaces it.
  await sourceField(driver).sendKeys('strong');
  assert.equal(await sourceText(driver), 'make this **strong**\nHeading line');

  await chord(driver, Key.ARROW_DOWN);
  await chooseFromMenu(driver, '段落 ▼', '二级标题');
  assert.equal(await sourceText(driver), 'make this **strong**\n## Heading line');
  await waitForModified(driver, 'format.md');
  await screenshot(driver, 'source-formatted');
});

test('the list chords Ctrl+Shift+[ and Ctrl+Shift+] put list markers on and off', async () => {
  const driver = await openDocument('lists.md', 'item one\nitem two', '源码');
  await chord(driver, Key.CONTROL, Key.SHIFT, '[');
  assert.equal(await sourceText(driver), '1. item one\nitem two');
  await chord(driver, Key.ARROW_DOWN);
  await chord(driver, Key.CONTROL, Key.SHIFT, ']');
  assert.equal(await sourceText(driver), '1. item one\n- item two');
  // Another kind of list marker is taken off, not changed.
  await chord(driver, Key.CONTROL, Key.SHIFT, '[');
  assert.equal(await sourceText(driver), '1. item one\nitem two');
  await waitForModified(driver, 'lists.md');
});

test('cut and paste through the edit menu use the system clipboard', async () => {
  const driver = await openDocument('clipboard.md', 'keep CUT keep', '源码');
  for (let i = 0; i < 5; i += 1) await chord(driver, Key.ARROW_RIGHT);
  for (let i = 0; i < 4; i += 1) await chord(driver, Key.SHIFT, Key.ARROW_RIGHT);
  await chooseFromMenu(driver, '编辑 ▼', '剪切');
  await waitFor(driver, async () => (await sourceText(driver)) === 'keep keep', 'the selection was not cut');
  assert.equal(await invoke(driver, 'shell:clipboard_read'), 'CUT ');

  await chord(driver, Key.END);
  await invoke(driver, 'shell:clipboard_write', { text: ' 粘贴的文字' });
  await chooseFromMenu(driver, '编辑 ▼', '粘贴');
  await waitFor(driver, async () => (await sourceText(driver)) === 'keep keep 粘贴的文字', 'nothing was pasted');
  await waitForModified(driver, 'clipboard.md');
});

test('find steps through the matches, replace all is one undo step', async () => {
  const driver = await openDocument('find.md', 'cat cats cat, 猫cat\nconcat cat', '源码');
  await chord(driver, Key.CONTROL, 'h');
  await waitFor(driver, () => exists(driver, '.find-panel input[placeholder="查找"]'), 'no find panel');
  const query = await driver.findElement(By.css('.find-panel input[placeholder="查找"]'));
  await query.sendKeys('cat');
  await waitFor(driver, async () => (await text(driver, '[data-testid="find-count"]')) === '1 / 6', 'not six matches');
  await driver.findElement(By.xpath("//label[normalize-space(.)='全字匹配']")).click();
  await waitFor(driver, async () => (await text(driver, '[data-testid="find-count"]')) === '1 / 4', 'not four whole words');
  // Enter goes on from the query field, and wraps after the last match.
  for (let i = 0; i < 4; i += 1) await query.sendKeys(Key.ENTER);
  assert.equal(await text(driver, '[data-testid="find-count"]'), '1 / 4');
  await query.sendKeys(Key.SHIFT, Key.ENTER);
  assert.equal(await text(driver, '[data-testid="find-count"]'), '4 / 4');
  // The last whole word, "cat" at the end of line 2, is selected and marked in the text.
  assert.equal(await text(driver, '[data-testid="status-caret"]'), '行 2, 列 8');
  assert.deepEqual(
    await driver.executeScript("return [...document.querySelectorAll('.cm-find-match')].map((m) => m.closest('.cm-line').textContent);"),
    ['concat cat'],
  );
  await screenshot(driver, 'source-find');

  await driver.findElement(By.css('.find-panel input[placeholder="替换为"]')).sendKeys('dog');
  await clickButton(driver, '全部替换');
  await waitFor(driver, async () => (await sourceText(driver)) === 'dog cats dog, 猫dog\nconcat dog', 'not replaced');
  assert.equal(await text(driver, '[data-testid="find-count"]'), '无匹配');

  await chord(driver, Key.CONTROL, 'z');
  await waitFor(driver, async () => (await sourceText(driver)) === 'cat cats cat, 猫cat\nconcat cat', 'one undo did not restore the text');
  await query.sendKeys(Key.ESCAPE);
  assert.equal(await exists(driver, '.find-panel'), false);
});

test('a jump to a heading from the outline moves the source view and the preview', async () => {
  const sections = Array.from({ length: 12 }, (_, i) => [`## Section ${i}`, '', ...Array.from({ length: 24 }, (_, k) => `Line ${k} of section ${i}.\n`)].join('\n'));
  const driver = await openDocument('jump.md', `# Top\n\n${sections.join('\n')}`, '分屏');
  await waitFor(driver, () => exists(driver, '.split-preview h2'), 'no preview');
  const offsets = () =>
    driver.executeScript(`
      const top = (pane, element) => Math.round(element.getBoundingClientRect().top - pane.getBoundingClientRect().top);
      const source = document.querySelector('.source-view .cm-scroller');
      const line = [...source.querySelectorAll('.cm-line')].find((l) => l.textContent === '## Section 9');
      const preview = document.querySelector('.split-preview');
      const heading = [...preview.querySelectorAll('h2')].find((h) => h.textContent.endsWith('Section 9'));
      return {
        source: line ? top(source, line) : null,
        sourceScroll: source.scrollTop,
        preview: top(preview, heading),
        previewScroll: preview.scrollTop,
        expected: Math.round(Math.max(150, source.clientHeight / 4)),
        expectedPreview: Math.round(Math.max(150, preview.clientHeight / 4)),
      };`);
  await driver.findElement(By.xpath("//button[contains(@class,'outline-item') and normalize-space(.)='Section 9']")).click();
  // The preview scrolls smoothly: wait until it has come to rest.
  let last;
  await waitFor(driver, async () => {
    const now = await offsets();
    const resting = last && now.previewScroll === last.previewScroll;
    last = now;
    return resting && now.sourceScroll > 0 && now.previewScroll > 0;
  }, 'the views did not move');
  const { source, preview, expected, expectedPreview } = last;
  // The heading line sits a quarter of the view (150 pixels at least) below the top, within a row.
  assert.ok(Math.abs(source - expected) < 40, `source line at ${source}, expected about ${expected}`);
  assert.ok(Math.abs(preview - expectedPreview) < 40, `preview heading at ${preview}, expected about ${expectedPreview}`);
  await screenshot(driver, 'source-jump');
});
