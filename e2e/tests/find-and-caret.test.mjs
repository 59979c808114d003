// The find box and the caret as a writer meets them in the real window:
// typing a word into the find box at a human pace keeps every key in the
// box, in the rich and the source view, and typing in the document while the
// box stays open keeps the caret where the writer types; the status bar
// names the line of the Markdown text the writer clicked in the rich view.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { By, Key } from 'selenium-webdriver';
import { startProgram, screenshot, workFolder } from '../support/program.mjs';
import { chord, exists, text, waitFor } from '../support/page.mjs';
import { showSourceView } from '../support/sourceField.mjs';

let folder;
before(() => {
  folder = mkdtempSync(join(workFolder, 'find-'));
});

const RICH_EDITOR = '.wysiwyg-editor[contenteditable="true"]';
const FIND_FIELD = '.find-panel input[placeholder="查找"]';
const DOCUMENT = '# uuid\n\nuuid text, and more uuid here.\n';
const PARAGRAPH = 'uuid text, and more uuid here.';

/** Starts the program on a file holding `content`, in the rich view or the source view. */
async function openIn(view, name, content) {
  const path = join(folder, name);
  writeFileSync(path, content);
  const driver = await startProgram([path]);
  after(() => driver.quit());
  await waitFor(driver, () => exists(driver, `${RICH_EDITOR} > *, .source-view .cm-content`), 'no editor', 20000);
  if (view === 'source') await showSourceView(driver);
  else if (!(await exists(driver, RICH_EDITOR))) await driver.findElement(By.css('button[title="所见即所得编辑模式"]')).click();
  await waitFor(driver, () => exists(driver, view === 'source' ? '.source-view .cm-line' : `${RICH_EDITOR} p`), 'the view did not come');
  return { driver, path };
}

/** The element of the view showing the line that starts with `start`: a rich view's block, or a source line. */
async function lineElement(driver, view, start) {
  const selector = view === 'source' ? '.source-view .cm-line' : `${RICH_EDITOR} p, ${RICH_EDITOR} h1, ${RICH_EDITOR} li`;
  const element = await driver.executeScript(
    `const element = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.startsWith(arguments[1]));
     element?.scrollIntoView({ block: 'center' });
     return element ?? null;`,
    selector,
    start,
  );
  assert.ok(element, `no line starting with "${start}"`);
  return element;
}

/** Clicks a few pixels into the first row of an element, the way a writer puts the caret there. */
async function clickInto(driver, element) {
  const rect = await element.getRect();
  await driver.actions().move({ x: Math.round(rect.x + 6), y: Math.round(rect.y + Math.min(rect.height / 2, 8)) }).click().perform();
}

/** Types each character on its own, with a pause after it, as a person does. */
async function typeSlowly(driver, word, pause) {
  for (const character of word) {
    await driver.actions().sendKeys(character).perform();
    await driver.sleep(pause);
  }
}

const findValue = (driver) => driver.executeScript('return document.querySelector(arguments[0])?.value ?? null;', FIND_FIELD);
const findHasFocus = (driver) => driver.executeScript('return document.activeElement === document.querySelector(arguments[0]);', FIND_FIELD);
const count = (driver) => text(driver, '[data-testid="find-count"]');

/** Saves with Ctrl+S and waits for the toast that says so. */
async function save(driver, name) {
  await driver.executeScript("document.querySelectorAll('.toast').forEach((toast) => toast.remove());");
  await chord(driver, Key.CONTROL, 's');
  await waitFor(driver, async () => (await text(driver, '.toast-success .toast-message')) === `文件 "${name}" 已保存`, 'the document was not saved');
}

for (const view of ['rich', 'source']) {
  test(`the find box keeps what is typed into it, and the caret stays where the writer types (${view} view)`, async (t) => {
    const name = `find-${view}.md`;
    const { driver, path } = await openIn(view, name, DOCUMENT);

    await t.test('a word typed at 250 ms a key stays in the find box and the document is unchanged', async () => {
      await clickInto(driver, await lineElement(driver, view, PARAGRAPH));
      await chord(driver, Key.CONTROL, 'f');
      await waitFor(driver, () => findHasFocus(driver), 'the find box did not take the focus');
      await typeSlowly(driver, 'uuid', 250);
      assert.equal(await findValue(driver), 'uuid');
      assert.equal(await findHasFocus(driver), true);
      assert.equal(await count(driver), '1 / 3');
      if (view === 'rich') {
        // The match is marked by a highlight of the page's own, not by the selection.
        await waitFor(
          driver,
          async () => (await driver.executeScript("return CSS.highlights.get('find-match')?.size ?? 0;")) === 1,
          'the match was not marked',
        );
      }
      await screenshot(driver, `find-typed-${view}`);
      await driver.actions().sendKeys(Key.ESCAPE).perform();
      await waitFor(driver, async () => !(await exists(driver, '.find-panel')), 'Escape did not close the find box');
      await save(driver, name);
      assert.equal(readFileSync(path, 'utf8'), DOCUMENT);
    });

    await t.test('typing in the document while the find box is open keeps the caret at the typing through pauses', async () => {
      await chord(driver, Key.CONTROL, 'f');
      await waitFor(driver, () => findHasFocus(driver), 'the find box did not take the focus');
      await driver.actions().sendKeys('uuid').perform();
      await waitFor(driver, async () => (await count(driver)) === '1 / 3', 'the matches were not counted');
      await clickInto(driver, await lineElement(driver, view, PARAGRAPH));
      await driver.actions().sendKeys(Key.END, ' uuid').perform();
      // Longer than the typing pause: the document takes the text and the matches are counted again.
      await driver.sleep(800);
      await driver.actions().sendKeys(' end').perform();
      await driver.sleep(800);
      assert.equal(await count(driver), '1 / 4');
      await save(driver, name);
      assert.equal(readFileSync(path, 'utf8'), DOCUMENT.replace('here.', 'here. uuid end'));
    });
  });
}

test('the status bar names the line and column of the Markdown text clicked in the rich view', async () => {
  const readme = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../ui/node_modules/katex/README.md'), 'utf8');
  const line25 = readme.split('\n')[24];
  assert.match(line25, /^KaTeX is compatible/, 'the README is not the one this test was written for');
  const { driver } = await openIn('rich', 'README.md', readme);
  await clickInto(driver, await lineElement(driver, 'rich', 'KaTeX is compatible'));
  await driver.actions().sendKeys(Key.HOME).perform();
  await waitFor(driver, async () => (await text(driver, '[data-testid="status-caret"]')) === '行 25, 列 1', 'the caret is not shown at line 25, column 1');

  // Further on in the same line: the column counts the Markdown's characters.
  await driver.actions().sendKeys(Key.ARROW_RIGHT, Key.ARROW_RIGHT, Key.ARROW_RIGHT, Key.ARROW_RIGHT, Key.ARROW_RIGHT).perform();
  await waitFor(driver, async () => (await text(driver, '[data-testid="status-caret"]')) === '行 25, 列 6', 'the column did not follow the caret');
  await screenshot(driver, 'status-caret-rich');
});
