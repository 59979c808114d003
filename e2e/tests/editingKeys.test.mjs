// The keys a writer edits with, pressed in the real window: Enter,
// Shift+Enter, Backspace, Delete, Tab and Shift+Tab at each kind of place in
// the rich view, the formatting chords with one undo, the list keys of the
// source view, and links in the rich view. Each row opens a document of its
// own in one running program and reads what Ctrl+S wrote.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Key } from 'selenium-webdriver';
import { linksOpened, queueDialogAnswers, startProgram, workFolder } from '../support/program.mjs';
import { chord, exists, tabs, text, waitFor } from '../support/page.mjs';
import { showSourceView, SOURCE_FIELD } from '../support/sourceField.mjs';

const EDITOR = '.wysiwyg-editor[contenteditable="true"]';

let folder;
let driver;
before(async () => {
  folder = mkdtempSync(join(workFolder, 'keys-'));
  driver = await startProgram();
  await waitFor(driver, () => exists(driver, '.app-frame'), 'the frame did not come', 20000);
});
after(() => driver?.quit());

let opened = 0;

/** Writes `content` to a new file and opens it through the open dialog; yields its path. */
async function openDocument(content, extension = 'md') {
  opened += 1;
  const name = `row-${opened}.${extension}`;
  const path = join(folder, name);
  writeFileSync(path, content);
  queueDialogAnswers(path);
  await chord(driver, Key.CONTROL, 'o');
  await waitFor(driver, async () => (await text(driver, '[data-testid="titlebar-title"]')) === name, `${name} did not open`);
  return path;
}

async function openInRichView(content) {
  const path = await openDocument(content);
  if (!(await exists(driver, EDITOR))) await driver.findElement({ css: 'button[title="所见即所得编辑模式"]' }).click();
  await waitFor(
    driver,
    () => driver.executeScript('return [...document.querySelectorAll(".wysiwyg-view")].some((view) => view.dataset.documentPath === arguments[0] && view.querySelector(arguments[1] + " > *"));', path, EDITOR),
    'the rich view did not show the document',
  );
  return path;
}

/**
 * Puts the caret in the last element matching `selector` whose text holds
 * `label` (the deepest of nested ones): at its start, its end, or that many
 * characters into it.
 */
async function caretIn(selector, label, at) {
  await driver.executeScript(
    `const [selector, label, at, editorSelector] = arguments;
     const editor = document.querySelector(editorSelector);
     const element = [...editor.querySelectorAll(selector)].filter((e) => e.textContent.includes(label)).at(-1);
     const wanted = element.textContent.indexOf(label) + (at === 'start' ? 0 : at === 'end' ? label.length : at);
     editor.focus();
     const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
     let left = wanted;
     for (let node = walker.nextNode(); node; node = walker.nextNode()) {
       if (left <= node.length) { getSelection().collapse(node, left); return; }
       left -= node.length;
     }`,
    selector,
    label,
    at,
    EDITOR,
  );
}

/** Selects from `from` characters into the paragraph reading `start` to `to` characters into the one reading `end`. */
async function selectBetween(start, from, end, to) {
  await driver.executeScript(
    `const editor = document.querySelector(arguments[4]);
     const text = (label) => [...editor.querySelectorAll('p')].find((p) => p.textContent === label).firstChild;
     editor.focus();
     getSelection().setBaseAndExtent(text(arguments[0]), arguments[1], text(arguments[2]), arguments[3]);`,
    start,
    from,
    end,
    to,
    EDITOR,
  );
}

/** Presses the steps in turn: a text or key is typed, an array is a chord. */
async function press(steps) {
  for (const step of steps) {
    if (Array.isArray(step)) await chord(driver, ...step);
    else await driver.actions().sendKeys(step).perform();
  }
}

const modified = () => driver.executeScript("return document.querySelector('[role=tab][aria-selected=true] .modified-mark') !== null;");

/** Saves after the typing pause and yields the file's text. */
async function saved(path) {
  await driver.sleep(400);
  await chord(driver, Key.CONTROL, 's');
  await waitFor(driver, async () => !(await modified()), 'the document was not saved');
  return readFileSync(path, 'utf8');
}

const SHIFT_ENTER = [Key.SHIFT, Key.ENTER];
const SHIFT_TAB = [Key.SHIFT, Key.TAB];

// [place, document, caret (selector, text, where), keys, Markdown on disk]
const RICH_ROWS = [
  ['Enter in a paragraph breaks the line', 'First line\n', ['p', 'First line', 5], [Key.ENTER, 'X'], 'First\nX line\n'],
  ['Shift+Enter in a paragraph breaks the line', 'Para\n', ['p', 'Para', 'end'], [SHIFT_ENTER, 'next'], 'Para\nnext\n'],
  ['Enter in a list item makes the next item', '- one\n- two\n', ['li', 'one', 'end'], [Key.ENTER, 'new'], '- one\n- new\n- two\n'],
  ['Enter in an ordered item numbers on', '1. one\n2. two\n', ['li', 'one', 'end'], [Key.ENTER, 'new'], '1. one\n2. new\n3. two\n'],
  ['Enter in a task item starts an open one', '- [x] done\n', ['li', 'done', 'end'], [Key.ENTER, 'next'], '- [x] done\n- [ ] next\n'],
  ['Shift+Enter in a list item breaks the line in it', '- one\n', ['li', 'one', 'end'], [SHIFT_ENTER, 'more'], '- one\n  more\n'],
  ['Enter on an empty item leaves the list', '- one\n\nText\n', ['li', 'one', 'end'], [Key.ENTER, Key.ENTER, 'after'], '- one\n\nafter\n\nText\n'],
  ['Enter on an empty nested item goes one level up', '- one\n  - two\n', ['li', 'two', 'end'], [Key.ENTER, Key.ENTER, 'up'], '- one\n  - two\n- up\n'],
  ['Enter at the end of a heading starts a paragraph', '# Title\n\nText\n', ['h1', 'Title', 'end'], [Key.ENTER, 'Next'], '# Title\n\nNext\n\nText\n'],
  ['Shift+Enter at the end of a heading starts a paragraph', '# Title\n', ['h1', 'Title', 'end'], [SHIFT_ENTER, 'Body'], '# Title\n\nBody\n'],
  ['Enter in a quote makes a paragraph in it', '> quoted\n', ['blockquote p', 'quoted', 'end'], [Key.ENTER, 'more'], '> quoted\n>\n> more\n'],
  ['Enter on an empty quote paragraph leaves the quote', '> quoted\n', ['blockquote p', 'quoted', 'end'], [Key.ENTER, Key.ENTER, 'out'], '> quoted\n\nout\n'],
  ['Enter in a code block adds a line of code', '```js\nconst a = 1;\n```\n', ['pre', 'const a = 1;', 'end'], [Key.ENTER, 'b();'], '```js\nconst a = 1;\nb();\n```\n'],
  ['Backspace at the start of a paragraph joins it whole', 'First\n\nSecond\nline two\n', ['p', 'Second', 'start'], [Key.BACK_SPACE], 'FirstSecond\nline two\n'],
  ['Backspace at the start of a list item makes it a paragraph', 'Text\n\n- item\n- next\n', ['li', 'item', 'start'], [Key.BACK_SPACE], 'Text\n\nitem\n\n- next\n'],
  ['Backspace at the start of a nested item takes it up a level', '- one\n  - two\n', ['li', 'two', 'start'], [Key.BACK_SPACE], '- one\n- two\n'],
  ['Backspace twice at the start of a heading joins it', 'Text\n\n## Head\n', ['h2', 'Head', 'start'], [Key.BACK_SPACE, Key.BACK_SPACE], 'TextHead\n'],
  ['Backspace at the start of a quote joins it to the paragraph before', 'Text\n\n> quoted\n', ['blockquote p', 'quoted', 'start'], [Key.BACK_SPACE], 'Textquoted\n'],
  ['Delete at the end of a paragraph joins the next block', 'First\n\nSecond\nline two\n', ['p', 'First', 'end'], [Key.DELETE], 'FirstSecond\nline two\n'],
  ['Delete at the end of a list item joins the next item', '- one\n- two\n', ['li', 'one', 'end'], [Key.DELETE], '- onetwo\n'],
  ['Delete at the end of a heading joins the paragraph after it', '# Head\n\nText\n', ['h1', 'Head', 'end'], [Key.DELETE], '# HeadText\n'],
  ['Tab in a list item puts it under the item before', '- one\n- two\n', ['li', 'two', 'end'], [Key.TAB], '- one\n  - two\n'],
  ['Shift+Tab in a nested item takes it out', '- one\n  - two\n  - three\n', ['li', 'two', 'end'], [SHIFT_TAB], '- one\n- two\n  - three\n'],
  ['Tab in a code block indents the line', '```\ncode\n```\n', ['pre', 'code', 'start'], [Key.TAB], '```\n  code\n```\n'],
];

test('structural keys in the rich view, each with the Markdown it saves', async (t) => {
  for (const [place, content, [selector, label, at], keys, expected] of RICH_ROWS) {
    await t.test(place, async () => {
      const path = await openInRichView(content);
      await caretIn(selector, label, at);
      await press(keys);
      assert.equal(await saved(path), expected);
    });
  }

  await t.test('typing over a selection across blocks leaves one block with the text before and after it', async () => {
    const path = await openInRichView('First\n\n# Head\n\n- item\n\nSecond\n\nThird\n');
    await selectBetween('First', 3, 'Second', 3);
    await press(['X']);
    assert.equal(await saved(path), 'FirXond\n\nThird\n');
  });

  await t.test('Tab in a paragraph leaves the text alone and moves the focus on', async () => {
    const path = await openInRichView('Plain text\n');
    await caretIn('p', 'Plain', 'end');
    await press([Key.TAB]);
    assert.equal(await driver.executeScript('return document.activeElement === document.querySelector(arguments[0]);', EDITOR), false);
    assert.equal(await modified(), false);
    assert.equal(readFileSync(path, 'utf8'), 'Plain text\n');
  });
});

test('a formatting chord applies once, and one undo takes it back', async (t) => {
  for (const [name, key, mark] of [['Ctrl+B', 'b', '**'], ['Ctrl+I', 'i', '*']]) {
    await t.test(name, async () => {
      const content = 'Make this stand out\n';
      const path = await openInRichView(content);
      await caretIn('p', 'this', 'start');
      await driver.executeScript('const s = getSelection(); s.extend(s.anchorNode, s.anchorOffset + 4);');
      await chord(driver, Key.CONTROL, key);
      assert.equal(await saved(path), `Make ${mark}this${mark} stand out\n`);
      assert.equal(
        await driver.executeScript('return document.querySelector(arguments[0]).querySelector(arguments[1])?.textContent ?? null;', EDITOR, key === 'b' ? 'strong' : 'em'),
        'this',
      );
      await chord(driver, Key.CONTROL, 'z');
      assert.equal(await saved(path), content);
    });
  }
});

test('links in the rich view: a click places the caret, Ctrl+click opens', async (t) => {
  const filler = Array.from({ length: 80 }, (_, at) => `Filler ${at}.`).join('\n\n');
  writeFileSync(join(folder, 'other.md'), '# Other\n');
  await openInRichView(`Links: [site](https://example.com/page) [other](other.md) [far](#far-away)\n\n${filler}\n\n## Far away\n`);
  const link = (label) => driver.findElement({ xpath: `//div[contains(@class,'wysiwyg-editor')]//a[normalize-space(.)='${label}']` });
  const ctrlClick = async (element) =>
    driver.actions().keyDown(Key.CONTROL).move({ origin: element }).click().keyUp(Key.CONTROL).perform();

  await t.test('the tooltip says how the link opens', async () => {
    await driver.actions().move({ origin: await link('other') }).perform();
    await waitFor(driver, async () => (await (await link('other')).getAttribute('title')) === 'Ctrl+单击在新标签页中打开', 'no tooltip');
    await driver.actions().move({ origin: await link('site') }).perform();
    await waitFor(driver, async () => (await (await link('site')).getAttribute('title')) === 'Ctrl+单击在浏览器中打开', 'no tooltip on the web link');
    assert.equal(await driver.executeScript('return arguments[0].hasAttribute("title");', await link('other')), false, 'the tooltip stayed after the pointer left');
  });

  await t.test('a plain click puts the caret in the link text and opens nothing', async () => {
    const before = await tabs(driver);
    const sent = linksOpened().length;
    await (await link('site')).click();
    await (await link('other')).click();
    await driver.sleep(500);
    assert.equal(await driver.executeScript("return getSelection().anchorNode?.parentElement?.closest('a')?.textContent ?? null;"), 'other');
    assert.deepEqual(await tabs(driver), before);
    assert.equal(linksOpened().length, sent);
  });

  await t.test('Ctrl+click on an anchor scrolls to its heading', async () => {
    await ctrlClick(await link('far'));
    await waitFor(
      driver,
      () =>
        driver.executeScript(
          `const pane = document.querySelector('.wysiwyg-view').getBoundingClientRect();
           const box = document.querySelector(arguments[0] + ' h2').getBoundingClientRect();
           return box.top >= pane.top && box.bottom <= pane.bottom;`,
          EDITOR,
        ),
      'the heading was not brought into view',
    );
    await driver.executeScript("document.querySelector('.wysiwyg-view').scrollTop = 0;");
  });

  await t.test('Ctrl+click on a web address hands it to the system', async () => {
    await ctrlClick(await link('site'));
    await waitFor(driver, () => linksOpened().includes('https://example.com/page'), 'the link did not reach the system');
  });

  await t.test('Ctrl+click on a relative Markdown link opens the file in a tab', async () => {
    await ctrlClick(await link('other'));
    await waitFor(driver, async () => (await text(driver, '[data-testid="titlebar-title"]')) === 'other.md', 'other.md did not open');
  });
});

// [keys, document (the caret at its end), Markdown on disk]
const SOURCE_ROWS = [
  ['Enter continues a bullet, Tab nests, Enter on the empty nested item goes up a level', '- one', [Key.ENTER, 'two', Key.TAB, Key.ENTER, Key.ENTER, 'three'], '- one\n  - two\n- three'],
  ['Enter numbers on and ends the list on an empty item', '1. one', [Key.ENTER, 'two', Key.ENTER, Key.ENTER, 'end'], '1. one\n2. two\n\nend'],
  ['Enter after a task opens a new one', '- [x] done', [Key.ENTER, 'next'], '- [x] done\n- [ ] next'],
  ['Shift+Tab takes a nested item out', '- a\n  - b', [SHIFT_TAB], '- a\n- b'],
];

test('list keys in the source view', async (t) => {
  for (const [name, content, keys, expected] of SOURCE_ROWS) {
    await t.test(name, async () => {
      const path = await openDocument(content);
      await showSourceView(driver);
      await waitFor(driver, async () => (await text(driver, SOURCE_FIELD)).includes(content.split('\n')[0]), 'the source view did not show the document');
      await driver.executeScript('document.querySelector(arguments[0]).focus();', SOURCE_FIELD);
      await chord(driver, Key.CONTROL, Key.END);
      await press(keys);
      assert.equal(await saved(path), expected);
    });
  }
});
