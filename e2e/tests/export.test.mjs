// Exports as a user makes them: a document with a formula, code, a table and
// a picture beside it, exported to PDF (printed by the installed browser),
// HTML and plain text through the export menu and dialog; and a long
// document whose export keeps the window drawing its progress.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, existsSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync, crc32 } from 'node:zlib';
import { By } from 'selenium-webdriver';
import { exists, pressOn, text, waitFor } from '../support/page.mjs';
import { startProgram, queueDialogAnswers, dialogAnswersLeft, dialogsAsked, screenshot, workFolder } from '../support/program.mjs';
import { generateDocument } from '../../bench/render/document.mjs';

let folder;
before(() => {
  folder = mkdtempSync(join(workFolder, 'export-'));
});

/** A PNG of one colour, made here so the test needs no picture files. */
function png(width, height, [r, g, b]) {
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8-bit RGB
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array.from({ length: width }, () => [r, g, b]).flat())]);
  const pixels = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(pixels)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const DOCUMENT = `# Quarterly Report

The total follows from the sum
$$
\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}
$$
and inline $a^2 + b^2 = c^2$ holds.

\`\`\`python
def total(values):
    return sum(values)
\`\`\`

| Region | Sales |
|--------|-------|
| North  | 1200  |
| South  | 950   |

![Chart](pics/chart.png)
`;

async function openExportDialog(driver, entry) {
  await driver.findElement(By.xpath("//button[normalize-space(.)='导出 ▼']")).click();
  await pressOn(driver, '#portal-root [role=menuitem]', entry);
  await waitFor(driver, () => exists(driver, '[role=dialog][aria-label="导出文档"]'), 'the export dialog did not open');
}

const exportButton = (driver) => driver.findElement(By.xpath("//div[@role='dialog']//button[normalize-space(.)='导出']"));
const dialogGone = (driver) => async () => !(await exists(driver, '[role=dialog]'));

async function startWith(path) {
  const driver = await startProgram([path]);
  try {
    await waitFor(driver, () => exists(driver, '[role=tab]'), 'the document did not open', 60000);
  } catch (error) {
    await driver.quit();
    throw error;
  }
  return driver;
}

test('a document with a formula, code, a table and a picture exports to PDF, HTML and text', async (t) => {
  mkdirSync(join(folder, 'report', 'pics'), { recursive: true });
  const documentPath = join(folder, 'report', 'report.md');
  writeFileSync(documentPath, DOCUMENT);
  writeFileSync(join(folder, 'report', 'pics', 'chart.png'), png(120, 80, [200, 40, 40]));
  const driver = await startWith(documentPath);
  t.after(() => driver.quit());

  await t.test('PDF: the browser prints the page, formulas once, the picture included, no header or footer', async () => {
    const pdf = join(folder, 'report.pdf');
    queueDialogAnswers(pdf);
    await openExportDialog(driver, '📄 导出 PDF');
    await exportButton(driver).click();
    await waitFor(driver, dialogGone(driver), 'the PDF export did not finish', 120000);
    assert.deepEqual(dialogsAsked().at(-1), {
      dialog: 'save',
      title: null,
      filters: [{ name: 'PDF 文件', extensions: ['pdf'] }],
      defaultPath: join(folder, 'report', 'report.pdf'),
    });
    assert.ok(statSync(pdf).size > 0);

    const words = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
    for (const expected of ['Quarterly Report', 'def total(values):', 'return sum(values)', 'Region', 'North', '1200', 'South', '950'])
      assert.ok(words.includes(expected), `"${expected}" missing from the PDF:\n${words}`);
    // Each formula is drawn once: without its style sheet the MathML copy would show too.
    assert.equal(words.split('∑').length - 1, 1, words);
    for (const added of ['inkpress_pdf', 'file://', 'Markdown Export']) assert.ok(!words.includes(added), `"${added}" in:\n${words}`);

    const images = execFileSync('pdfimages', ['-list', pdf], { encoding: 'utf8' }).trim().split('\n').slice(2);
    assert.ok(images.some((line) => /\b120\s+80\b/.test(line)), `the picture is not in the PDF:\n${images.join('\n')}`);

    // One page as a picture, for a person to look at.
    mkdirSync(join(import.meta.dirname, '..', 'artifacts'), { recursive: true });
    execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', pdf, join(import.meta.dirname, '..', 'artifacts', 'export-pdf-page')]);
  });

  await t.test('PDF: when the browser writes nothing, the system print dialog prints the page instead', async () => {
    // The browser cannot write into a folder that does not exist.
    const unwritable = join(folder, 'missing', 'report.pdf');
    const printed = join(folder, 'printed.pdf');
    queueDialogAnswers(unwritable);
    await openExportDialog(driver, '📄 导出 PDF');
    await exportButton(driver).click();
    // The print dialog, answered here as a save dialog, comes once the browser has failed.
    await waitFor(driver, async () => dialogAnswersLeft() === 0, 'the export did not ask where to save', 30000);
    queueDialogAnswers(printed);
    await waitFor(driver, dialogGone(driver), 'the print did not finish', 120000);
    assert.deepEqual(dialogsAsked().at(-1), { dialog: 'save', title: '打印', filters: [{ name: 'PDF 文件', extensions: ['pdf'] }], defaultPath: unwritable });
    assert.equal(existsSync(unwritable), false);

    const words = execFileSync('pdftotext', ['-layout', printed, '-'], { encoding: 'utf8' });
    for (const expected of ['Quarterly Report', 'def total(values):', 'North', '1200'])
      assert.ok(words.includes(expected), `"${expected}" missing from the printed page:\n${words}`);
    assert.equal(words.split('∑').length - 1, 1, words);
    const images = execFileSync('pdfimages', ['-list', printed], { encoding: 'utf8' }).trim().split('\n').slice(2);
    assert.ok(images.length > 0, 'the picture is not on the printed page');
    execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', printed, join(import.meta.dirname, '..', 'artifacts', 'export-printed-page')]);
  });

  await t.test('HTML: written where asked, the picture by its file, the formula style sheet and fonts inside', async () => {
    const html = join(folder, 'report.html');
    queueDialogAnswers(html);
    await openExportDialog(driver, '🌐 导出 HTML');
    await exportButton(driver).click();
    await waitFor(driver, () => existsSync(html), 'nothing was written');
    await waitFor(driver, dialogGone(driver), 'the dialog stayed open');
    const page = readFileSync(html, 'utf8');
    assert.ok(page.startsWith('<!DOCTYPE html>\n<html lang="zh-CN">\n<head>\n  <meta charset="UTF-8">'));
    const picture = page.match(/<img src="([^"]+)" alt="Chart">/);
    assert.ok(picture, 'no picture in the page');
    assert.equal(decodeURIComponent(new URL(picture[1]).pathname), join(folder, 'report', 'pics', 'chart.png'));
    assert.match(page, /@font-face\{[^}]*font-family:KaTeX_Main;[^}]*src:url\(data:font\/woff2;base64,[A-Za-z0-9+/]{1000,}/);
    assert.match(page, /\.hljs-keyword/);
  });

  await t.test('text: the Markdown without its marks, at the path typed in the field', async () => {
    const txt = join(folder, 'report.txt');
    await openExportDialog(driver, '📝 导出纯文本');
    const field = await driver.findElement(By.css('[role=dialog] input[placeholder="选择保存位置..."]'));
    await field.clear();
    await field.sendKeys(txt);
    await exportButton(driver).click();
    await waitFor(driver, () => existsSync(txt), 'nothing was written');
    const plain = readFileSync(txt, 'utf8');
    assert.ok(plain.startsWith('Quarterly Report\n\nThe total follows from the sum\n'), plain);
    assert.ok(!plain.includes('def total'), 'the code block stayed');
    assert.ok(plain.includes('Chart'), plain);
    assert.ok(!plain.includes('!['), plain);
  });
});

test('a long document exports with its progress drawn while it renders', async (t) => {
  const path = join(folder, 'long.md');
  writeFileSync(path, generateDocument(200));
  const driver = await startWith(path);
  t.after(() => driver.quit());
  const html = join(folder, 'long.html');
  queueDialogAnswers(html);
  await openExportDialog(driver, '🌐 导出 HTML');
  await exportButton(driver).click();

  // The page answers while the export runs and shows the progress changing:
  // a page held by one long render would show one state at most.
  const seen = new Set();
  const giveUp = Date.now() + 120000;
  while (!existsSync(html) && Date.now() < giveUp) {
    const stage = await text(driver, '.dialog-progress span');
    if (stage) seen.add(stage);
  }
  await waitFor(driver, dialogGone(driver), 'the dialog stayed open', 60000);
  const rendering = [...seen].filter((stage) => stage.startsWith('正在渲染文档'));
  assert.ok(rendering.length >= 2, `progress seen: ${[...seen].join(' | ')}`);
  assert.equal(readFileSync(html, 'utf8').split('<h2').length - 1, 200);
  await screenshot(driver, 'export-long-done');
});
