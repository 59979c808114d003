// The preferences in the real window: Ctrl+, opens them, a change shows in
// the editor at once, and the next start of the program keeps it.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { screenshot, startProgram, workFolder } from '../support/program.mjs';
import { chord, exists, waitFor, waitForFrame } from '../support/page.mjs';

let file;
before(() => {
  file = join(mkdtempSync(join(workFolder, 'preferences-')), 'letter.md');
  writeFileSync(file, '# A letter\n\nDear reader, this line is set in the chosen font.\n');
});

/** The rich view's font as the page computes it. */
const editorFont = (driver) =>
  driver.executeScript(
    `const style = getComputedStyle(document.querySelector('.wysiwyg-editor'));
     return { family: style.fontFamily, size: style.fontSize };`,
  );

/** The field of the preferences dialog captioned `label`. */
const field = (driver, label) =>
  driver.findElement(By.xpath(`//label[@class='preferences-label' and text()='${label}']/following-sibling::span//*[self::input or self::select]`));

async function replaceText(driver, label, value) {
  await field(driver, label).click();
  await chord(driver, Key.CONTROL, 'a');
  await driver.actions().sendKeys(value).perform();
}

async function startOn(path) {
  const driver = await startProgram([path]);
  try {
    await waitForFrame(driver);
    // A document opens in the view used last, perhaps by an earlier test file.
    await waitFor(driver, () => exists(driver, '.wysiwyg-editor, .source-view'), 'the document did not open');
    if (!(await exists(driver, '.wysiwyg-editor'))) await driver.findElement(By.css('button[title="所见即所得编辑模式"]')).click();
    await waitFor(driver, () => exists(driver, '.wysiwyg-editor h1'), 'the document did not open in the rich view');
  } catch (error) {
    await driver.quit();
    throw error;
  }
  return driver;
}

test('a font chosen in the preferences shows at once and survives a restart', async () => {
  let driver = await startOn(file);
  try {
    const before = await editorFont(driver);
    assert.notEqual(before.family, '"DejaVu Serif"');
    await chord(driver, Key.CONTROL, ',');
    await waitFor(driver, () => exists(driver, '.preferences'), 'Ctrl+, did not open the preferences');
    const focused = await driver.executeScript('return document.activeElement.getAttribute("list") !== null;');
    assert.equal(focused, true, 'the font field has the focus');

    await replaceText(driver, '字体', '"DejaVu Serif"');
    await replaceText(driver, '字号', '22');
    await waitFor(driver, async () => (await editorFont(driver)).size === '22px', 'the font size was not applied');
    assert.deepEqual(await editorFont(driver), { family: '"DejaVu Serif"', size: '22px' });
    await field(driver, '显示行号').click();
    await screenshot(driver, 'preferences-font');
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitFor(driver, async () => !(await exists(driver, '.preferences')), 'Escape did not close the preferences');
  } finally {
    await driver.quit();
  }

  driver = await startOn(file);
  try {
    assert.deepEqual(await editorFont(driver), { family: '"DejaVu Serif"', size: '22px' });
    await chord(driver, Key.CONTROL, ',');
    await waitFor(driver, () => exists(driver, '.preferences'), 'Ctrl+, did not open the preferences');
    assert.equal(await field(driver, '字号').getAttribute('value'), '22');
    assert.equal(await field(driver, '显示行号').isSelected(), false);
  } finally {
    // The tests after this one start on the default settings.
    await driver.executeScript("localStorage.removeItem('settings-storage');");
    await driver.quit();
  }
});
