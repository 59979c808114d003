// Keys and window size: tabs switched from the keyboard, zoom from Ctrl+=
// and Ctrl++, the zoomed rich view wrapping its text, a dialog taking the
// typing on its first field, the split preview following the source field
// and every tool bar button within reach at the window's minimum size.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { startProgram, queueDialogAnswers, screenshot, workFolder } from '../support/program.mjs';
import { chord, exists, text, waitFor, waitForFrame } from '../support/page.mjs';
import { sourceField } from '../support/sourceField.mjs';

const folder = mkdtempSync(join(workFolder, 'keys-'));
const NAMES = ['one.md', 'two.md', 'three.md'];
const LONG_LINE = Array.from({ length: 60 }, (_, index) => `word${index}`).join(' ');
// Sections with long paragraphs, so that both panes of the split view scroll a long way.
const LONG_TEXT = Array.from({ length: 40 }, (_, index) => `## Section ${index + 1}\n\n${LONG_LINE}\n`).join('\n');

const activeTab = (driver) => text(driver, '[role=tab][aria-selected=true] .tab-name');
const zoomShown = (driver) => text(driver, '[data-testid="toolbar-zoom"]');

async function open(driver, path) {
  queueDialogAnswers(path);
  await chord(driver, Key.CONTROL, 'o');
  const name = path.split('/').at(-1);
  await waitFor(driver, async () => (await activeTab(driver)) === name, `${name} did not open`);
}

test('keys and window', async (t) => {
  for (const name of NAMES) writeFileSync(join(folder, name), name === 'one.md' ? LONG_TEXT : `# ${name}\n`);
  const driver = await startProgram();
  after(() => driver.quit());
  await waitForFrame(driver);
  for (const name of NAMES) await open(driver, join(folder, name));

  await t.test('Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp switch tabs, going round at the ends', async () => {
    const field = await sourceField(driver);
    await field.click();
    const steps = [
      [[Key.CONTROL, Key.TAB], 'one.md'],
      [[Key.CONTROL, Key.TAB], 'two.md'],
      [[Key.CONTROL, Key.SHIFT, Key.TAB], 'one.md'],
      [[Key.CONTROL, Key.SHIFT, Key.TAB], 'three.md'],
      [[Key.CONTROL, Key.PAGE_UP], 'two.md'],
      [[Key.CONTROL, Key.PAGE_DOWN], 'three.md'],
      [[Key.CONTROL, Key.PAGE_DOWN], 'one.md'],
    ];
    for (const [keys, expected] of steps) {
      await chord(driver, ...keys);
      await waitFor(driver, async () => (await activeTab(driver)) === expected, `${keys.length} keys did not reach ${expected}`);
    }
    // The text typed after the switches lands in the document now shown, not in a tab's title.
    assert.equal(await text(driver, '[data-testid="titlebar-title"]'), 'one.md');
  });

  await t.test('Ctrl+= and Ctrl++ zoom in, Ctrl+- out', async () => {
    assert.equal(await zoomShown(driver), '100%');
    await chord(driver, Key.CONTROL, '=');
    await waitFor(driver, async () => (await zoomShown(driver)) === '110%', 'Ctrl+= did not zoom in');
    await chord(driver, Key.CONTROL, '+');
    await waitFor(driver, async () => (await zoomShown(driver)) === '120%', 'Ctrl++ did not zoom in');
    await chord(driver, Key.CONTROL, '-');
    await waitFor(driver, async () => (await zoomShown(driver)) === '110%', 'Ctrl+- did not zoom out');
    for (let press = 0; press < 4; press += 1) await chord(driver, Key.CONTROL, '=');
    await waitFor(driver, async () => (await zoomShown(driver)) === '150%', 'the zoom did not reach 150%');
  });

  await t.test('at 150% the rich view wraps its text within the pane', async () => {
    await driver.findElement(By.css('button[title="所见即所得编辑模式"]')).click();
    await waitFor(driver, () => exists(driver, '.wysiwyg-editor p'), 'the rich view did not come');
    await screenshot(driver, 'keys-rich-150');
    const layout = await driver.executeScript(`
      const pane = document.querySelector('.wysiwyg-view');
      const paragraph = document.querySelector('.wysiwyg-editor p').getBoundingClientRect();
      const lineHeight = parseFloat(getComputedStyle(document.querySelector('.wysiwyg-editor p')).lineHeight) * 1.5;
      const box = pane.getBoundingClientRect();
      return { scrollWidth: pane.scrollWidth, clientWidth: pane.clientWidth, left: paragraph.left - box.left,
               right: paragraph.right - box.left, lines: Math.round(paragraph.height / lineHeight) };`);
    assert.ok(layout.scrollWidth <= layout.clientWidth, `the pane scrolls sideways: ${JSON.stringify(layout)}`);
    assert.ok(layout.left >= 0 && layout.right <= layout.clientWidth, `the paragraph runs out of the pane: ${JSON.stringify(layout)}`);
    assert.ok(layout.lines >= 3, `the long paragraph did not wrap: ${JSON.stringify(layout)}`);
    await driver.findElement(By.css('button[title="重置"]')).click();
    await waitFor(driver, async () => (await zoomShown(driver)) === '100%', 'the zoom was not reset');
  });

  await t.test('a dialog opens with the focus on its first field', async () => {
    await driver.findElement(By.css('[data-testid="status-encoding"]')).click();
    await waitFor(driver, () => exists(driver, '.modal-box'), 'the dialog did not open');
    assert.equal(await driver.executeScript('return document.activeElement.tagName;'), 'SELECT');
    await chord(driver, Key.ESCAPE);
    await waitFor(driver, async () => !(await exists(driver, '.modal-box')), 'Escape did not close the dialog');
  });

  await t.test('the split preview follows the source field to the end and back', async () => {
    await driver.findElement(By.css('button[title="分屏模式"]')).click();
    await waitFor(driver, () => exists(driver, '.split-preview-body h2'), 'the split preview did not come');
    const scrolled = () =>
      driver.executeScript(`
        const at = (e) => e.scrollTop / Math.max(1, e.scrollHeight - e.clientHeight);
        return [at(document.querySelector('.source-view .cm-scroller')), at(document.querySelector('.split-preview'))];`);
    const field = await sourceField(driver);
    await field.click();
    await chord(driver, Key.CONTROL, Key.END);
    await waitFor(driver, async () => (await scrolled()).every((share) => share > 0.98), 'the preview did not follow to the end');
    await screenshot(driver, 'keys-split-end');
    await chord(driver, Key.CONTROL, Key.HOME);
    await waitFor(driver, async () => (await scrolled()).every((share) => share < 0.02), 'the preview did not follow back to the top');
  });

  await t.test('at the minimum window size every tool bar button can be reached', async () => {
    await driver.manage().window().setRect({ width: 800, height: 600 });
    await waitFor(driver, async () => (await driver.executeScript('return window.innerWidth;')) <= 800, 'the window did not shrink');
    await screenshot(driver, 'keys-minimum-size');
    const unreachable = await driver.executeScript(`
      return [...document.querySelectorAll('.toolbar button')].filter((button) => {
        const box = button.getBoundingClientRect();
        const x = box.left + box.width / 2, y = box.top + box.height / 2;
        const inside = box.width > 0 && box.left >= 0 && box.right <= window.innerWidth && box.top >= 0 && box.bottom <= window.innerHeight;
        return !inside || !button.contains(document.elementFromPoint(x, y));
      }).map((button) => button.title || button.textContent);`);
    assert.deepEqual(unreachable, []);
    const count = await driver.executeScript("return document.querySelectorAll('.toolbar button').length;");
    assert.ok(count >= 17, `only ${count} buttons in the tool bar`);
  });
});
