// Editing in the rich view as a writer does: typing into one paragraph of a
// document full of forms that a careless editor rewrites, saving, and
// finding only that paragraph changed on disk; the paragraph menu; Enter;
// undo through the document; a line jump from the outline.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { invoke, startProgram, screenshot, workFolder } from '../support/program.mjs';
import { chord, clickButton, exists, text, waitFor } from '../support/page.mjs';

let folder;
before(() => {
  folder = mkdtempSync(join(workFolder, 'rich-'));
});

const EDITOR = '.wysiwyg-editor[contenteditable="true"]';

const DOCUMENT = [
  '---',
  'title: Field notes',
  '---',
  '',
  'Notes',
  '=====',
  '',
  '* star item  ',
  '* second',
  '    * nested deep',
  '',
  '1) first',
  '2) second',
  '',
  '| Left | Right |',
  '|:-----|------:|',
  '| a \\| b | 2 |',
  '',
  '```js',
  'const a = 1;',
  '```',
  '',
  'The paragraph to edit.',
  '',
  'Escapes: 1986\\. \\*kept\\* &copy; and a [link][ref].',
  '',
  '- [ ] open task',
  '- [x] done task',
  '',
  '> quoted',
  'lazily',
  '',
  '[ref]: https://example.com/ref',
  '',
].join('\n');

/** Starts the program on a file holding `content`, shown in the rich view. */
async function openInRichView(name, content) {
  const path = join(folder, name);
  writeFileSync(path, content);
  const driver = await startProgram([path]);
  after(() => driver.quit());
  await waitFor(driver, () => exists(driver, '.source-view, .wysiwyg-view'), 'no editor', 20000);
  if (!(await exists(driver, EDITOR))) await driver.findElement(By.css('button[title="所见即所得编辑模式"]')).click();
  await waitFor(driver, () => exists(driver, `${EDITOR} > *`), 'no rich view');
  return { driver, path };
}

/** Puts the caret at the end of the first element matching `selector` whose text holds `text`, with the focus in the view. */
async function caretAtEndOf(driver, selector, text) {
  await driver.executeScript(
    `const editor = document.querySelector(arguments[2]);
     const element = [...editor.querySelectorAll(arguments[0])].find((e) => e.textContent.includes(arguments[1]));
     editor.focus();
     const range = document.createRange();
     range.selectNodeContents(element);
     range.collapse(false);
     getSelection().removeAllRanges();
     getSelection().addRange(range);`,
    selector,
    text,
    EDITOR,
  );
}

const typeKeys = (driver, ...keys) => driver.actions().sendKeys(...keys).perform();
const save = (driver) => chord(driver, Key.CONTROL, 's');
const modified = (driver) => driver.executeScript("return document.querySelector('[role=tab] .modified-mark') !== null;");

test('typing into one paragraph changes only that paragraph on disk', async (t) => {
  const { driver, path } = await openInRichView('notes.md', DOCUMENT);

  await t.test('a document opened and left alone stays unmodified', async () => {
    await caretAtEndOf(driver, 'p', 'The paragraph');
    await driver.sleep(500);
    assert.equal(await modified(driver), false);
  });

  await t.test('the typed words reach the file and nothing else moves', async () => {
    await typeKeys(driver, ' Typed here.');
    await waitFor(driver, () => modified(driver), 'typing did not mark the document modified');
    await save(driver);
    await waitFor(driver, async () => !(await modified(driver)), 'the document was not saved');
    assert.equal(readFileSync(path, 'utf8'), DOCUMENT.replace('The paragraph to edit.', 'The paragraph to edit. Typed here.'));
    await screenshot(driver, 'rich-editor-typed');
  });

  await t.test('Enter inserts a line break, the paragraph stays one', async () => {
    await caretAtEndOf(driver, 'p', 'Typed here.');
    await typeKeys(driver, Key.ENTER, 'next line');
    assert.deepEqual(
      await driver.executeScript(
        `return [...document.querySelector(arguments[0]).querySelectorAll('p')].filter((p) => p.textContent.includes('next line')).map((p) => p.textContent.includes('Typed here.') && p.querySelector('br') !== null);`,
        EDITOR,
      ),
      [true],
    );
    await driver.sleep(400);
    await save(driver);
    await waitFor(driver, async () => !(await modified(driver)), 'the document was not saved');
    assert.equal(readFileSync(path, 'utf8'), DOCUMENT.replace('The paragraph to edit.', 'The paragraph to edit. Typed here.\nnext line'));
  });

  await t.test('Ctrl+Z undoes through the document, and the view shows it', async () => {
    await caretAtEndOf(driver, 'p', 'next line');
    await typeKeys(driver, ' oops');
    await driver.sleep(400);
    await chord(driver, Key.CONTROL, 'z');
    await waitFor(
      driver,
      async () => !(await driver.executeScript('return document.querySelector(arguments[0]).textContent.includes("oops");', EDITOR)),
      'the undo did not take the typing away',
    );
    await save(driver);
    await waitFor(driver, async () => !(await modified(driver)), 'the document was not saved');
    assert.equal(readFileSync(path, 'utf8'), DOCUMENT.replace('The paragraph to edit.', 'The paragraph to edit. Typed here.\nnext line'));
  });
});

/** Presses the mouse on each of `entries` of the paragraph menu in turn (a submenu, then its entry), the way entries are chosen. */
async function fromParagraphMenu(driver, ...entries) {
  await clickButton(driver, '段落 ▼');
  for (const entry of entries) {
    await driver.executeScript(
      `const entry = [...document.querySelectorAll('#portal-root [role=menuitem]')].find((e) => e.textContent.trim().startsWith(arguments[0]));
       entry.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true, button: 0 }));`,
      entry,
    );
  }
}

test('the paragraph menu makes headings, lists, quotes and tables', async () => {
  const { driver, path } = await openInRichView('menu.md', 'Heading line\n\nList line\n\nQuote line\n\nTable after\n\n* kept as written\n');
  const steps = [
    ['Heading line', '二级标题'],
    ['List line', '无序列表'],
    ['Quote line', '引用'],
    ['Table after', '表格', '插入表格'],
  ];
  for (const [line, ...entries] of steps) {
    await caretAtEndOf(driver, 'p, li, h1, h2', line);
    await fromParagraphMenu(driver, ...entries);
    await driver.sleep(100);
  }
  await save(driver);
  await waitFor(driver, async () => !(await modified(driver)), 'the document was not saved');
  assert.equal(
    readFileSync(path, 'utf8'),
    [
      '## Heading line',
      '',
      '- List line',
      '',
      '> Quote line',
      '',
      'Table after',
      '',
      '| Header 1 | Header 2 | Header 3 |',
      '| --- | --- | --- |',
      '| Cell 1 | Cell 2 | Cell 3 |',
      '',
      '* kept as written',
      '',
    ].join('\n'),
  );
});

test('a line jump from the outline highlights the heading', async () => {
  const filler = Array.from({ length: 60 }, (_, at) => `Filler paragraph ${at}.\n`).join('\n');
  const { driver } = await openInRichView('jump.md', `# Top\n\n${filler}\n## Far down\n\n${filler}`);
  await clickButton(driver, '📋大纲');
  await driver.findElement(By.xpath("//*[contains(@class,'outline-item')][normalize-space(.)='Far down']")).click();
  await waitFor(
    driver,
    () => driver.executeScript('return document.querySelector(arguments[0] + " h2").classList.contains("search-highlight");', EDITOR),
    'the heading was not highlighted',
  );
  await waitFor(
    driver,
    () =>
      driver.executeScript(
        `const pane = document.querySelector('.wysiwyg-view');
         const top = document.querySelector(arguments[0] + ' h2').getBoundingClientRect().top - pane.getBoundingClientRect().top;
         return top > 0 && top < pane.clientHeight;`,
        EDITOR,
      ),
    'the heading was not brought into view',
  );
  await screenshot(driver, 'rich-editor-jump');
});

/** Puts a selection from `from` characters into the paragraph reading `start` to `to` characters into the one reading `end`. */
async function selectBetween(driver, start, from, end, to) {
  await driver.executeScript(
    `const editor = document.querySelector(arguments[4]);
     const text = (label) => [...editor.querySelectorAll('p')].find((p) => p.textContent === label).firstChild;
     editor.focus();
     const range = document.createRange();
     range.setStart(text(arguments[0]), arguments[1]);
     range.setEnd(text(arguments[2]), arguments[3]);
     getSelection().removeAllRanges();
     getSelection().addRange(range);`,
    start,
    from,
    end,
    to,
    EDITOR,
  );
}

test('typing across the groups the view holds its blocks in', async (t) => {
  // Far more blocks than one group holds; a setext heading and a starred list would be rewritten if converted.
  const paragraphs = Array.from({ length: 600 }, (_, at) => `Paragraph ${at + 1}.`);
  const original = `Title\n=====\n\n${paragraphs.join('\n\n')}\n\n* last  \n* list\n`;
  const { driver, path } = await openInRichView('groups.md', original);
  let expected = original;
  const groupsOf = () =>
    driver.executeScript(
      'return [...document.querySelector(arguments[0]).children].map((group) => [group.firstElementChild?.textContent, group.lastElementChild?.textContent]);',
      EDITOR,
    );
  const savedAs = async (text) => {
    await driver.sleep(400);
    await save(driver);
    await waitFor(driver, async () => !(await modified(driver)), 'the document was not saved');
    assert.equal(readFileSync(path, 'utf8'), text);
  };
  const [first, second] = await groupsOf();
  assert.ok(first[1].startsWith('Paragraph') && second[0].startsWith('Paragraph'), 'the document spans several groups');

  await t.test('Backspace at the start of a group joins its first paragraph to the last of the group before', async () => {
    await driver.executeScript(
      `const editor = document.querySelector(arguments[1]);
       const paragraph = [...editor.querySelectorAll('p')].find((p) => p.textContent === arguments[0]);
       editor.focus();
       getSelection().collapse(paragraph.firstChild, 0);`,
      second[0],
      EDITOR,
    );
    await typeKeys(driver, Key.BACK_SPACE);
    expected = expected.replace(`${first[1]}\n\n${second[0]}`, `${first[1]}${second[0]}`);
    await savedAs(expected);
  });

  await t.test('Delete at the end of a group joins the first paragraph of the next', async () => {
    const [, middle, last] = await groupsOf();
    await caretAtEndOf(driver, 'p', middle[1]);
    await typeKeys(driver, Key.DELETE);
    expected = expected.replace(`${middle[1]}\n\n${last[0]}`, `${middle[1]}${last[0]}`);
    await savedAs(expected);
  });

  await t.test('Enter and typing at the end of a group stay in its last paragraph', async () => {
    const [, middle] = await groupsOf();
    await caretAtEndOf(driver, 'p', middle[1]);
    await typeKeys(driver, Key.ENTER, 'broken');
    expected = expected.replace(middle[1], `${middle[1]}\nbroken`);
    await savedAs(expected);
  });

  await t.test('a selection over a whole group, replaced by typing, joins the paragraphs at its ends', async () => {
    const [, whole, end] = await groupsOf();
    const from = 'Paragraph 10.';
    await selectBetween(driver, from, 5, end[0], 9);
    await typeKeys(driver, 'X');
    const head = expected.indexOf(from) + 5;
    const tail = expected.indexOf(end[0]) + 9;
    expected = `${expected.slice(0, head)}X${expected.slice(tail)}`;
    assert.ok(!expected.includes(whole[0]));
    await savedAs(expected);
  });

  await t.test('Backspace over the joined paragraph and the caret after it work as in one group', async () => {
    await typeKeys(driver, Key.BACK_SPACE, 'Y');
    expected = expected.replace('ParagX', 'ParagY');
    await savedAs(expected);
  });
});

test('the groups that hold the blocks change nothing of the look', async () => {
  // Blocks of every kind in turn, so that different kinds meet at the groups' boundaries.
  const kinds = [
    (n) => `Paragraph ${n}.`,
    (n) => `## Heading ${n}`,
    (n) => `- item ${n}\n- next`,
    (n) => `> quote ${n}`,
    (n) => `\`\`\`\ncode ${n}\n\`\`\``,
    (n) => `| a | b |\n|---|---|\n| ${n} | x |`,
    () => '---',
  ];
  const text = `${Array.from({ length: 600 }, (_, at) => kinds[at % kinds.length](at)).join('\n\n')}\n`;
  const { driver } = await openInRichView('look.md', text);
  // Where each block stands, in its group and with all blocks in one flow, at the region's width and at a narrower one.
  const places = `const editor = document.querySelector(arguments[0]);
    const blocks = [...editor.children].flatMap((group) => [...group.children]);
    return blocks.map((block) => { const box = block.getBoundingClientRect(); return [box.top, box.height]; });`;
  const groups = await driver.executeScript('return document.querySelector(arguments[0]).children.length;', EDITOR);
  assert.ok(groups > 1, 'the document spans several groups');
  const grouped = await driver.executeScript(places, EDITOR);
  await driver.executeScript("document.querySelector(arguments[0]).style.maxWidth = '10rem';", EDITOR);
  await driver.executeAsyncScript('const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(done));');
  const narrowGrouped = await driver.executeScript(places, EDITOR);
  const [narrowFlat, flat] = await driver.executeScript(
    `const editor = document.querySelector(arguments[0]);
     editor.replaceChildren(...[...editor.children].flatMap((group) => [...group.children]));
     const places = () => [...editor.children].map((block) => { const box = block.getBoundingClientRect(); return [box.top, box.height]; });
     const narrow = places();
     editor.style.maxWidth = '';
     return [narrow, places()];`,
    EDITOR,
  );
  assert.notDeepEqual(narrowFlat, flat, 'the narrower region lays its blocks out otherwise');
  assert.deepEqual(grouped, flat);
  assert.deepEqual(narrowGrouped, narrowFlat);
});

test('an image that loads in a group off the screen moves the blocks after it as without groups', async () => {
  writeFileSync(join(folder, 'tall.svg'), '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="900"><rect width="40" height="900"/></svg>');
  const paragraphs = Array.from({ length: 300 }, (_, at) => (at === 200 ? '![tall](tall.svg)' : `Paragraph ${at + 1}.`));
  const { driver } = await openInRichView('image.md', `${paragraphs.join('\n\n')}\n`);
  await waitFor(
    driver,
    () => driver.executeScript('const image = document.querySelector(arguments[0] + " img"); return !!image && image.complete && image.naturalHeight > 0;', EDITOR),
    'the image did not load',
  );
  await driver.executeAsyncScript('const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(done));');
  const [grouped, flat] = await driver.executeScript(
    `const editor = document.querySelector(arguments[0]);
     const last = editor.lastElementChild.lastElementChild;
     const grouped = last.getBoundingClientRect().top;
     editor.replaceChildren(...[...editor.children].flatMap((group) => [...group.children]));
     return [grouped, last.getBoundingClientRect().top];`,
    EDITOR,
  );
  assert.equal(grouped, flat);
});

test('moving, selecting and finding through the groups the view does not lay out', async (t) => {
  // Many groups: the page shows the first few; the others are skipped until the caret or the screen comes near.
  const paragraphs = Array.from({ length: 600 }, (_, at) => (at === 594 ? '## Far heading' : `Paragraph ${at + 1}.`));
  const original = `Opening.\n\n${paragraphs.join('\n\n')}\n\nClosing.\n`;
  const { driver, path } = await openInRichView('skipped.md', original);
  let expected = original;
  const savedAs = async (text) => {
    await driver.sleep(400);
    await save(driver);
    await waitFor(driver, async () => !(await modified(driver)), 'the document was not saved');
    assert.equal(readFileSync(path, 'utf8'), text);
  };
  const caretText = () => driver.executeScript('const s = getSelection(); return [s.anchorNode?.textContent, s.anchorOffset];');
  const inPane = (script) =>
    driver.executeScript(
      `const pane = document.querySelector('.wysiwyg-view').getBoundingClientRect();
       const box = (() => { ${script} })().getBoundingClientRect();
       return box.height > 0 && box.top >= pane.top && box.bottom <= pane.bottom;`,
    );
  const [lastOfFirst, firstOfSecond] = await driver.executeScript(
    'const [first, second] = document.querySelector(arguments[0]).children; return [first.lastElementChild.textContent, second.firstElementChild.textContent];',
    EDITOR,
  );

  await t.test('the arrow keys carry the caret from one group into the next', async () => {
    await caretAtEndOf(driver, 'p', lastOfFirst);
    await typeKeys(driver, Key.ARROW_DOWN);
    assert.equal((await caretText())[0], firstOfSecond);
    await caretAtEndOf(driver, 'p', lastOfFirst);
    await typeKeys(driver, Key.ARROW_RIGHT, 'Q');
    expected = expected.replace(firstOfSecond, `Q${firstOfSecond}`);
    await savedAs(expected);
  });

  await t.test('Ctrl+End and Ctrl+Home reach the ends of the document', async () => {
    await chord(driver, Key.CONTROL, Key.END);
    await typeKeys(driver, 'E');
    await chord(driver, Key.CONTROL, Key.HOME);
    await typeKeys(driver, 'H');
    expected = `H${expected.replace('Closing.', 'Closing.E')}`;
    await savedAs(expected);
  });

  await t.test('a line jump to a heading off the screen highlights it in view', async () => {
    await chord(driver, Key.CONTROL, Key.HOME);
    await clickButton(driver, '📋大纲');
    await driver.findElement(By.xpath("//*[contains(@class,'outline-item')][normalize-space(.)='Far heading']")).click();
    await waitFor(driver, () => inPane(`return document.querySelector('${EDITOR} h2.search-highlight');`), 'the heading was not brought into view');
  });

  await t.test('find marks a match far down, brings it into view, and selects it when the panel closes', async () => {
    await driver.executeScript('document.querySelector(arguments[0]).focus();', EDITOR);
    await chord(driver, Key.CONTROL, Key.HOME);
    await chord(driver, Key.CONTROL, 'f');
    await waitFor(driver, () => exists(driver, '.find-panel input[placeholder="查找"]'), 'no find panel');
    await driver.executeScript(
      `const field = document.querySelector('.find-panel input[placeholder="查找"]');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, 'Paragraph 598.');
       field.dispatchEvent(new Event('input', { bubbles: true }));`,
    );
    await waitFor(driver, async () => (await text(driver, '[data-testid="find-count"]')) === '1 / 1', 'no match');
    // While the panel is open the match is marked, not selected: the focus stays in the find field.
    const marked = "const [range] = CSS.highlights.get('find-match') ?? []; return range;";
    await waitFor(
      driver,
      async () => (await driver.executeScript(`${marked.replace('return range;', 'return range?.toString() ?? "";')}`)) === 'Paragraph 598.',
      'the match was not marked',
    );
    await waitFor(driver, () => inPane(marked), 'the match was not brought into view');
    await chord(driver, Key.ESCAPE);
    await waitFor(
      driver,
      async () => (await driver.executeScript('return getSelection().toString();')).endsWith('Paragraph 598.'),
      'the match was not selected when the panel closed',
    );
  });

  await t.test('a selection over a group off the screen is cut whole, its text on the clipboard', async () => {
    await selectBetween(driver, 'Paragraph 100.', 5, 'Paragraph 590.', 9);
    await chord(driver, Key.CONTROL, 'x');
    const head = expected.indexOf('Paragraph 100.') + 5;
    const tail = expected.indexOf('Paragraph 590.') + 9;
    await waitFor(driver, async () => (await invoke(driver, 'shell:clipboard_read')).startsWith('raph 100.'), 'nothing was cut');
    const cut = (await invoke(driver, 'shell:clipboard_read')).split(/\s+/).join(' ');
    assert.equal(cut, expected.slice(head, tail).split(/\s+/).join(' '));
    expected = `${expected.slice(0, head)}${expected.slice(tail)}`;
    await savedAs(expected);
  });
});
