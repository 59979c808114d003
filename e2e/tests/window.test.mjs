import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startProgram, screenshot, topLevelWindows, windowIconSizes, WINDOW_TITLE } from '../support/program.mjs';

let driver;
before(async () => {
  driver = await startProgram();
});
after(async () => {
  await driver?.quit();
});

test('the window opens with its title, size and icon', async () => {
  const windows = topLevelWindows().filter((window) => window.title === WINDOW_TITLE);
  assert.equal(windows.length, 1, `one window titled "${WINDOW_TITLE}": ${JSON.stringify(topLevelWindows())}`);
  assert.deepEqual([windows[0].width, windows[0].height], [1200, 800]);
  assert.deepEqual(windowIconSizes(windows[0].id), ['128x128']);

  const viewport = await driver.executeScript('return [window.innerWidth, window.innerHeight];');
  assert.deepEqual(viewport, [1200, 800]);
});

test('the page shows the product name, with its style sheets applied', async () => {
  const text = await driver.executeScript('return document.body.innerText;');
  assert.match(text, /Inkpress/);
  // A file served with the wrong media type is dropped by the engine.
  const rules = await driver.executeScript('return [...document.styleSheets].map((sheet) => sheet.cssRules.length);');
  assert.ok(rules.length > 0 && rules.every((count) => count > 0), `rules per style sheet: ${rules}`);
  await screenshot(driver, 'start-page');
});
