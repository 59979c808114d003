// Typing into every kind of block of a read-me in the rich view, saving
// after each, and finding on disk exactly the typed character added: the
// comments, typed punctuation, hard breaks, list markers, table padding,
// link targets, fences and inline HTML around it stay as written.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { startProgram, screenshot, workFolder } from '../support/program.mjs';
import { caretAfter, chord, exists, waitFor } from '../support/page.mjs';

const EDITOR = '.wysiwyg-editor[contenteditable="true"]';

const README = [
  '<!-- header comment: generated, do not edit -->',
  '# Title',
  '',
  'He said "hello" and it\'s fine... (c) 2024 -- a dash --- em +- x.',
  '',
  '<!-- prettier-ignore -->',
  'Line one with a break  ',
  'line two with a break\\',
  'line three.',
  '',
  '-   item alpha',
  '-   item beta',
  '    -   nested gamma',
  '    -   nested delta',
  '',
  '1. first',
  '1. second',
  '1. third',
  '',
  '| Name | Score |',
  '|:-----|------:|',
  '| Ann  |    10 |',
  '| Bob  |     7 |',
  '',
  'See ![sp](my%20shot.png) and [the docs](docs/my%20file.md "Docs") here.',
  '',
  '### 1. Small',
  '',
  '``` javascript',
  'const a = 1;',
  '```',
  '',
  '    indented code line',
  '',
  'Text with <b>bold html</b>, &nbsp;entity &amp; <!-- inline --> end.',
  '',
].join('\n');

// [the text in the view the key goes after, the text in the file it goes after]
const EDITS = [
  ['and it', 'and it'],
  ['line two', 'line two'],
  ['item beta', 'item beta'],
  ['nested gamma', 'nested gamma'],
  ['second', 'second'],
  ['Ann', 'Ann'],
  ['See', 'See'],
  ['Small', 'Small'],
  ['a =', 'const a ='],
  ['indented code', 'indented code'],
  ['bold', 'bold'],
];

let folder;
before(() => {
  folder = mkdtempSync(join(workFolder, 'fidelity-'));
});

const modified = (driver) => driver.executeScript("return document.querySelector('[role=tab] .modified-mark') !== null;");

test('a character typed into each block of a read-me is the only change on disk', async (t) => {
  const path = join(folder, 'README.md');
  writeFileSync(path, README);
  const driver = await startProgram([path]);
  after(() => driver.quit());
  await waitFor(driver, () => exists(driver, '.source-view, .wysiwyg-view'), 'no editor', 20000);
  if (!(await exists(driver, EDITOR))) await driver.findElement(By.css('button[title="所见即所得编辑模式"]')).click();
  await waitFor(driver, () => exists(driver, `${EDITOR} > *`), 'no rich view');

  let expected = README;
  for (const [shown, written] of EDITS) {
    await t.test(`after "${shown}"`, async () => {
      await caretAfter(driver, EDITOR, shown);
      await driver.actions().sendKeys('Z').perform();
      await waitFor(driver, () => modified(driver), 'typing did not mark the document modified');
      await chord(driver, Key.CONTROL, 's');
      await waitFor(driver, async () => !(await modified(driver)), 'the document was not saved');
      const at = expected.indexOf(written) + written.length;
      expected = `${expected.slice(0, at)}Z${expected.slice(at)}`;
      assert.equal(readFileSync(path, 'utf8'), expected);
    });
  }
  await screenshot(driver, 'rich-fidelity');
});
