// Callouts and diagrams as a writer sees them: drawn in the rich view (where
// a callout is edited without its marker changing on disk), in the split
// preview and in an exported HTML file; and a picture inserted with the tool
// bar's "图片" button, copied into the document's "assets" folder beside it.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { caretAfter, chord, clickButton, exists, pressOn, text, waitFor } from '../support/page.mjs';
import { startProgram, queueDialogAnswers, screenshot, workFolder } from '../support/program.mjs';
import { sourceField, sourceText } from '../support/sourceField.mjs';

let folder;
before(() => {
  folder = mkdtempSync(join(workFolder, 'rendering-'));
});

const RICH = '.wysiwyg-editor';
const PREVIEW = '.split-preview-body';

const DOCUMENT = `# Release notes

> [!note]  
> Mind the step.

> [!WARNING]
> Back up first.

\`\`\`mermaid
graph TD
  Start --> Finish
\`\`\`

\`\`\`mermaid
graph TD
  Start -->
\`\`\`
`;

const modified = (driver) => driver.executeScript("return document.querySelector('[role=tab] .modified-mark') !== null;");

/** What the view shows of its diagrams: whether each is drawn, the labels of its drawing, its error, whether its source shows. */
const diagrams = (driver, view) =>
  driver.executeScript(
    `return [...document.querySelectorAll(arguments[0] + ' pre.diagram')].map((pre) => ({
       drawn: pre.classList.contains('drawn'),
       labels: [...pre.querySelectorAll('.diagram-drawing svg .nodeLabel, .diagram-drawing svg text')].map((label) => label.textContent.trim()).filter(Boolean),
       error: pre.querySelector('.diagram-error')?.textContent ?? '',
       sourceShown: getComputedStyle(pre.querySelector('code')).display !== 'none',
     }));`,
    view,
  );

const callouts = (driver, view) =>
  driver.executeScript(
    `return [...document.querySelectorAll(arguments[0] + ' blockquote.markdown-alert')].map((quote) => ({
       kind: [...quote.classList].find((name) => name.startsWith('markdown-alert-')),
       title: quote.querySelector('.markdown-alert-title')?.textContent,
       bar: getComputedStyle(quote).borderLeftColor,
     }));`,
    view,
  );

async function diagramsSettled(driver, view) {
  await waitFor(
    driver,
    async () => {
      const shown = await diagrams(driver, view);
      return shown.length === 2 && shown[0].drawn && shown[1].error !== '';
    },
    `the diagrams of ${view} were not drawn`,
    60000,
  );
  return diagrams(driver, view);
}

test('callouts and diagrams render in the rich view, the preview and an exported HTML file', async (t) => {
  const path = join(folder, 'notes.md');
  writeFileSync(path, DOCUMENT);
  const driver = await startProgram([path]);
  t.after(() => driver.quit());
  await waitFor(driver, () => exists(driver, '.source-view, .wysiwyg-view'), 'no editor', 20000);
  if (!(await exists(driver, RICH))) await driver.findElement(By.css('button[title="所见即所得编辑模式"]')).click();

  await t.test('rich view: coloured callouts, the diagram drawn under its source, the error in place of the broken one', async () => {
    await waitFor(driver, async () => (await callouts(driver, RICH)).length === 2, 'no callouts in the rich view');
    const [note, warning] = await callouts(driver, RICH);
    assert.deepEqual([note.kind, note.title, warning.kind, warning.title], ['markdown-alert-note', 'Note', 'markdown-alert-warning', 'Warning']);
    assert.notEqual(note.bar, warning.bar);
    const [drawn, broken] = await diagramsSettled(driver, RICH);
    assert.deepEqual(drawn.labels.sort(), ['Finish', 'Start']);
    assert.equal(drawn.sourceShown, true);
    assert.equal(broken.drawn, false);
    assert.match(broken.error, /error/i);
    // Drawing is no edit.
    assert.equal(await modified(driver), false);
    await screenshot(driver, 'rendering-rich');
  });

  await t.test('rich view: typing in a callout and in a diagram\'s source changes only what was typed on disk', async () => {
    let expected = DOCUMENT;
    for (const [shown, written] of [['Mind the step.', 'Mind the step.'], ['Start --> Finish', 'Start --> Finish']]) {
      await caretAfter(driver, RICH, shown);
      await driver.actions().sendKeys('Z').perform();
      await waitFor(driver, () => modified(driver), 'typing did not mark the document modified');
      await chord(driver, Key.CONTROL, 's');
      await waitFor(driver, async () => !(await modified(driver)), 'the document was not saved');
      const at = expected.indexOf(written) + written.length;
      expected = `${expected.slice(0, at)}Z${expected.slice(at)}`;
      assert.equal(readFileSync(path, 'utf8'), expected);
    }
    // The edited diagram is drawn again from its new source.
    await waitFor(
      driver,
      async () => (await diagrams(driver, RICH))[0].labels.includes('FinishZ'),
      'the edited diagram was not drawn again',
      30000,
    );
  });

  await t.test('split preview: callouts, and the drawing alone where the source was', async () => {
    await clickButton(driver, '分屏');
    await waitFor(driver, async () => (await callouts(driver, PREVIEW)).length === 2, 'no callouts in the preview');
    const [drawn, broken] = await diagramsSettled(driver, PREVIEW);
    assert.deepEqual(drawn.labels.sort(), ['FinishZ', 'Start']);
    assert.equal(drawn.sourceShown, false);
    assert.equal(broken.sourceShown, true);
    await screenshot(driver, 'rendering-preview');
  });

  await t.test('HTML export: the callouts with their colours, the diagram as inert SVG, the error in place of the broken one', async () => {
    const html = join(folder, 'notes.html');
    queueDialogAnswers(html);
    await driver.findElement(By.xpath("//button[normalize-space(.)='导出 ▼']")).click();
    await pressOn(driver, '#portal-root [role=menuitem]', '🌐 导出 HTML');
    await waitFor(driver, () => exists(driver, '[role=dialog][aria-label="导出文档"]'), 'the export dialog did not open');
    await driver.findElement(By.xpath("//div[@role='dialog']//button[normalize-space(.)='导出']")).click();
    await waitFor(driver, () => existsSync(html), 'nothing was written', 60000);
    const page = readFileSync(html, 'utf8');
    assert.match(page, /<blockquote class="markdown-alert markdown-alert-note">\n<p><span class="markdown-alert-title">Note<\/span>/);
    assert.match(page, /\.markdown-alert-warning \{ --alert-color: #9a6700; \}/);
    assert.match(page, /<pre class="diagram drawn" data-diagram="mermaid"><code>graph TD\n {2}Start --&gt; FinishZ\n<\/code><div class="diagram-drawing" contenteditable="false"><svg /);
    assert.match(page, />FinishZ</);
    // The drawing carries its own colours, every rule kept inside it.
    const [, id, css] = page.match(/<svg id="(diagram-\d+-drawn)"[^>]*><style>([^<]*)<\/style>/);
    assert.ok(css.startsWith(`#${id}`), css);
    assert.match(css, new RegExp(`#${id} \\.node rect`));
    assert.match(page, /<div class="diagram-error">[^<]*error/i);
    assert.doesNotMatch(page, /<script|onerror=|onload=/i);
  });
});

test('a picture inserted with "图片" lands in assets/ beside the document, with a relative link', async (t) => {
  const documentFolder = join(folder, 'trip');
  mkdirSync(join(documentFolder, 'assets'), { recursive: true });
  mkdirSync(join(folder, 'camera'), { recursive: true });
  const path = join(documentFolder, 'trip.md');
  writeFileSync(path, '# Trip\n\n');
  // A picture of the same name is already there: it must stay as it is.
  writeFileSync(join(documentFolder, 'assets', 'beach.png'), 'the first beach');
  const picture = Buffer.from('\x89PNG\r\n\x1a\n picture bytes', 'binary');
  writeFileSync(join(folder, 'camera', 'beach.png'), picture);

  const driver = await startProgram([path]);
  t.after(() => driver.quit());
  await waitFor(driver, () => exists(driver, '[role=tab]'), 'the document did not open', 20000);
  await sourceField(driver).click();
  await chord(driver, Key.CONTROL, Key.END);
  queueDialogAnswers(join(folder, 'camera', 'beach.png'));
  await driver.findElement(By.css('button[title="插入图片"]')).click();
  await waitFor(driver, async () => (await sourceText(driver)).includes('!['), 'no picture was inserted');
  assert.equal(await sourceText(driver), '# Trip\n\n![beach.png](assets/beach-2.png)');
  assert.deepEqual(readdirSync(join(documentFolder, 'assets')).sort(), ['beach-2.png', 'beach.png']);
  assert.deepEqual(readFileSync(join(documentFolder, 'assets', 'beach-2.png')), picture);
  assert.equal(readFileSync(join(documentFolder, 'assets', 'beach.png'), 'utf8'), 'the first beach');
  await chord(driver, Key.CONTROL, 's');
  await waitFor(driver, async () => readFileSync(path, 'utf8').includes('!['), 'the document was not saved');
  assert.equal(readFileSync(path, 'utf8'), '# Trip\n\n![beach.png](assets/beach-2.png)');
  assert.equal(await text(driver, '[role=tab] .tab-name'), 'trip.md');
});
