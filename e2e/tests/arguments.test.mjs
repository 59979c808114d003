import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startProgram, listen, received, workFolder } from '../support/program.mjs';

const EVENT = 'open-file-from-args';
let folder;
before(() => {
  folder = mkdtempSync(join(workFolder, 'arguments-'));
  writeFileSync(join(folder, 'notes.MD'), '# Notes\n');
  writeFileSync(join(folder, 'second.md'), '');
  writeFileSync(join(folder, 'notes.txt'), '');
});

// What a listener that subscribes `delay` milliseconds after the page loaded
// receives (the interface subscribes only after its splash screen).
async function receivedByLateListener(args, delay) {
  const driver = await startProgram(args);
  try {
    const loadedFor = await driver.executeScript('return performance.now();');
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, delay - loadedFor)));
    await listen(driver, EVENT);
    // Held events are dispatched before the subscription is answered; allow
    // them a moment to be handled by the page.
    await driver.executeAsyncScript('requestAnimationFrame(() => arguments[0]());');
    return await received(driver, EVENT);
  } finally {
    await driver.quit();
  }
}

test('a Markdown path on the command line reaches a listener that subscribes 4 s after load', async () => {
  // Exactly as given: not made absolute or normalised. Only the first argument counts.
  const given = `${folder}/./notes.MD`;
  assert.deepEqual(await receivedByLateListener([given, join(folder, 'second.md')], 4000), [given]);
});

test('a file without a Markdown extension is not announced', async () => {
  assert.deepEqual(await receivedByLateListener([join(folder, 'notes.txt')], 0), []);
});

test("GTK's own options are not taken for the file to open", async () => {
  const given = join(folder, 'notes.MD');
  const display = process.env.DISPLAY;
  assert.deepEqual(await receivedByLateListener(['--display', display, given], 0), [given]);
  assert.deepEqual(await receivedByLateListener([`--display=${display}`, given], 0), [given]);
});
