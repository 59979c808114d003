// Documents written elsewhere, opened as a new user opens them: pictures
// beside the file and on the web, links, line ends, encodings, bare file
// names in the save dialog, chords typed with Shift, and documents that try
// to restyle the program.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { mkdirSync, mkdtempSync, writeFileSync, readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { startProgram, queueDialogAnswers, dialogAnswersLeft, dialogsAsked, linksOpened, screenshot, workFolder } from '../support/program.mjs';
import { chord, clickButton, exists, tabs, text, waitFor, waitForFrame } from '../support/page.mjs';
import { sourceField, sourceText } from '../support/sourceField.mjs';

// A 1 × 1 PNG picture.
const PICTURE = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64',
);

let folder;
let server;
let web;
const served = [];

before(async () => {
  folder = mkdtempSync(join(workFolder, 'documents-'));
  mkdirSync(join(folder, 'images'));
  writeFileSync(join(folder, 'images', 'pic.png'), PICTURE);
  // The web, as far as these tests need it: one picture on a server of their own.
  server = createServer((request, response) => {
    served.push(request.url);
    if (request.url === '/badge.png') response.writeHead(200, { 'Content-Type': 'image/png' }).end(PICTURE);
    else response.writeHead(404).end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  web = `http://127.0.0.1:${server.address().port}`;
});
after(() => server.close());

async function openInSplitView(driver, path) {
  queueDialogAnswers(path);
  await chord(driver, Key.CONTROL, 'o');
  await waitFor(driver, async () => (await text(driver, '[data-testid="titlebar-title"]')) === path.split('/').at(-1), `${path} did not open`);
  if (!(await exists(driver, '.split-preview'))) await clickButton(driver, '分屏');
  await waitFor(driver, () => exists(driver, '.split-preview .markdown-body > *'), 'no preview');
}

const linkIn = (driver, label) => driver.findElement(By.xpath(`//div[contains(@class,'split-preview')]//a[normalize-space(.)='${label}']`));

test('a README with pictures beside it and on the web, and links', async (t) => {
  const readme = join(folder, 'README.md');
  writeFileSync(
    readme,
    [
      '# Readme',
      '',
      `![beside](images/pic.png) ![web](${web}/badge.png)`,
      '',
      `[other](other.md) [site](${web}/page)`,
      '',
      ...Array.from({ length: 80 }, (_, line) => `filler line ${line}\n`),
      '[back to the top](#readme)',
    ].join('\n'),
  );
  writeFileSync(join(folder, 'other.md'), '# Other');
  const driver = await startProgram([readme]);
  after(() => driver.quit());
  await waitForFrame(driver);
  await waitFor(driver, async () => (await tabs(driver)).length === 1, 'the README did not open');
  await clickButton(driver, '分屏');

  await t.test('shows the picture beside the document and the one on the web', async () => {
    const loaded = () =>
      driver.executeScript(
        "return [...document.querySelectorAll('.split-preview img')].map((img) => [img.alt, img.complete ? img.naturalWidth : 0]);",
      );
    // The preview is rendered away from the page's thread: it may come a moment after the view.
    await waitFor(driver, async () => {
      const pictures = await loaded();
      return pictures.length === 2 && pictures.every(([, width]) => width > 0);
    }, 'a picture did not load');
    assert.deepEqual(await loaded(), [
      ['beside', 1],
      ['web', 1],
    ]);
    assert.ok(served.includes('/badge.png'));
    // The Markdown keeps the path as written.
    assert.match(await sourceText(driver), /!\[beside\]\(images\/pic\.png\)/);
    await screenshot(driver, 'documents-readme');
  });

  await t.test('hands a web link to the system and stays on its page', async () => {
    await linkIn(driver, 'site').click();
    await waitFor(driver, () => linksOpened().includes(`${web}/page`), 'the link did not reach the system');
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html');
    assert.deepEqual(await tabs(driver), ['README.md']);
    assert.ok(!served.includes('/page'), 'the window itself went to the link');
  });

  await t.test('scrolls to the heading of an anchor link', async () => {
    const headingTop = () =>
      driver.executeScript(
        "const pane = document.querySelector('.split-preview'); return document.querySelector('.split-preview h1').getBoundingClientRect().top - pane.getBoundingClientRect().top;",
      );
    await linkIn(driver, 'back to the top').click();
    await waitFor(driver, async () => Math.abs(await headingTop()) < 40, 'the heading was not brought into view');
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html');
  });

  await t.test('opens a relative Markdown link in a tab', async () => {
    await linkIn(driver, 'other').click();
    await waitFor(driver, async () => (await tabs(driver)).join() === 'README.md,other.md', 'other.md did not open');
    assert.equal(await text(driver, '[data-testid="titlebar-title"]'), 'other.md');
    assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html');
  });
});

test('files from elsewhere are saved as they were', async (t) => {
  const driver = await startProgram();
  after(() => driver.quit());
  await waitForFrame(driver);

  await t.test('save as, answered with a bare name, writes name.md', async () => {
    await chord(driver, Key.CONTROL, 'n');
    await sourceField(driver).sendKeys('hello');
    queueDialogAnswers(join(folder, 'bare'));
    await chord(driver, Key.CONTROL, Key.SHIFT, 's');
    await waitFor(driver, () => existsSync(join(folder, 'bare.md')), 'bare.md was not written');
    assert.equal(readFileSync(join(folder, 'bare.md'), 'utf8'), 'hello');
    assert.equal(existsSync(join(folder, 'bare')), false);
    await waitFor(driver, async () => (await tabs(driver)).join() === 'bare.md', 'the tab does not show bare.md');
  });

  await t.test('a CRLF file: one typed word changes only its line, and CRLF stays', async () => {
    const path = join(folder, 'windows.md');
    writeFileSync(path, 'first line\r\nsecond line\r\nthird line\r\n');
    await openInSplitView(driver, path);
    await sourceField(driver).click();
    await chord(driver, Key.CONTROL, Key.HOME);
    await driver.actions().sendKeys(Key.ARROW_DOWN, Key.END, ' edited').perform();
    await chord(driver, Key.CONTROL, 's');
    await waitFor(driver, () => readFileSync(path, 'utf8').includes('edited'), 'nothing was saved');
    assert.deepEqual(readFileSync(path), Buffer.from('first line\r\nsecond line edited\r\nthird line\r\n'));
  });

  await t.test('a file that is not UTF-8 warns, and is converted only once the user agrees', async () => {
    const path = join(folder, 'latin1.md');
    const latin1 = Buffer.from([0x63, 0x61, 0x66, 0xe9, 0x0a]);
    writeFileSync(path, latin1);
    await openInSplitView(driver, path);
    assert.match(await text(driver, '.toast-warning .toast-message'), /latin1\.md.*不是 UTF-8/);
    await chord(driver, Key.CONTROL, Key.END);
    await sourceField(driver).sendKeys('x');

    queueDialogAnswers(false);
    await chord(driver, Key.CONTROL, 's');
    // The question is logged once its answer was taken.
    await waitFor(driver, () => dialogAnswersLeft() === 0 && dialogsAsked().at(-1)?.dialog === 'message', 'no question before saving');
    assert.match(dialogsAsked().at(-1).message, /"latin1\.md" 不是 UTF-8 文件/);
    assert.deepEqual(readFileSync(path), latin1);

    queueDialogAnswers(true);
    await chord(driver, Key.CONTROL, 's');
    await waitFor(driver, () => !readFileSync(path).equals(latin1), 'agreeing saved nothing');
    assert.equal(readFileSync(path, 'utf8'), 'caf\ufffd\nx');
  });
});

test('chords typed with Shift on punctuation work as printed', async () => {
  const driver = await startProgram();
  try {
    await waitForFrame(driver);
    const zoom = () => text(driver, '[data-testid="toolbar-zoom"]');
    // The usage guide's "缩小 Ctrl+Shift+-": the key event brings "_" on this keyboard.
    await chord(driver, Key.CONTROL, Key.SHIFT, '-');
    assert.equal(await zoom(), '90%');
    await chord(driver, Key.CONTROL, Key.SHIFT, '=');
    assert.equal(await zoom(), '100%');
  } finally {
    await driver.quit();
  }
});

test('a document cannot restyle the program nor take its ids', async () => {
  const path = join(folder, 'hostile.md');
  writeFileSync(
    path,
    [
      '# Portal root',
      '',
      '<p>x</p><style>.toolbar, .tabbar, .statusbar { display: none !important } .cm-content { color: transparent !important }</style>',
      '',
      '<svg width="10" height="10"><style>.titlebar { display: none !important }</style><circle r="4" cx="5" cy="5"/></svg>',
      '',
      '<span class="styled" style="color: rgb(1, 2, 3)">its own style attribute still applies</span>',
    ].join('\n'),
  );
  const driver = await startProgram([path]);
  try {
    await waitForFrame(driver);
    await waitFor(driver, async () => (await tabs(driver)).length === 1, 'the document did not open');
    await clickButton(driver, '分屏');
    await waitFor(driver, () => exists(driver, '.split-preview h1'), 'no preview');

    const shown = await driver.executeScript(
      "return ['.titlebar', '.toolbar', '.tabbar', '.statusbar'].map((s) => getComputedStyle(document.querySelector(s)).display !== 'none');",
    );
    assert.deepEqual(shown, [true, true, true, true]);
    assert.notEqual(await driver.executeScript("return getComputedStyle(document.querySelector('.cm-content')).color;"), 'rgba(0, 0, 0, 0)');
    assert.equal(await driver.executeScript("return getComputedStyle(document.querySelector('.styled')).color;"), 'rgb(1, 2, 3)');
    assert.equal(await driver.executeScript("return document.querySelector('.split-preview h1').id;"), 'user-content-portal-root');

    await clickButton(driver, '❓帮助 ▼');
    assert.equal(
      await driver.executeScript("return document.querySelector('[role=menu]').parentElement === document.getElementById('portal-root') && document.getElementById('portal-root').parentElement === document.body;"),
      true,
    );
    await screenshot(driver, 'documents-hostile');
  } finally {
    await driver.quit();
  }
});
