// One program per session: a second start with a file hands the file to the
// running program and ends; --new-window starts a program of its own.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { startProgram, topLevelWindows, uniqueApplicationId, until, WINDOW_TITLE, workFolder } from '../support/program.mjs';
import { tabs, waitFor, waitForFrame } from '../support/page.mjs';

const program = process.env.INKPRESS_PROGRAM;
let folder;
before(() => {
  folder = mkdtempSync(join(workFolder, 'instance-'));
  writeFileSync(join(folder, 'first.md'), '# First\n');
  writeFileSync(join(folder, 'second.md'), '# Second\n');
  writeFileSync(join(folder, 'third.md'), '# Third\n');
});

const windows = () => topLevelWindows().filter((window) => window.title === WINDOW_TITLE);

test('a second start opens its file in the running window and ends', async () => {
  const applicationId = uniqueApplicationId();
  const driver = await startProgram([join(folder, 'first.md')], { applicationId });
  try {
    await waitForFrame(driver);
    await waitFor(driver, async () => (await tabs(driver)).includes('first.md'), 'the first file did not open');
    const before = windows().length;
    // A path relative to the second start's own working folder.
    await promisify(execFile)(program, [`--gapplication-app-id=${applicationId}`, 'second.md'], {
      cwd: folder,
      timeout: 10000,
    });
    await waitFor(driver, async () => (await tabs(driver)).includes('second.md'), 'the second file did not open');
    assert.deepEqual(await tabs(driver), ['first.md', 'second.md']);
    assert.equal(windows().length, before);
  } finally {
    await driver.quit();
  }
});

test('--new-window starts a program of its own beside the running one', async () => {
  const applicationId = uniqueApplicationId();
  const driver = await startProgram([join(folder, 'first.md')], { applicationId });
  let other;
  try {
    await waitForFrame(driver);
    await waitFor(driver, async () => (await tabs(driver)).includes('first.md'), 'the first file did not open');
    const before = windows().length;
    other = spawn(program, ['--new-window', `--gapplication-app-id=${applicationId}`, join(folder, 'third.md')], {
      stdio: 'ignore',
    });
    let ended = false;
    other.on('exit', () => (ended = true));
    await until(() => windows().length === before + 1 || ended, 'no second window appeared');
    assert.equal(ended, false, 'the new program ended instead of opening its window');
    // The running program was not handed the file.
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.deepEqual(await tabs(driver), ['first.md']);
  } finally {
    other?.kill('SIGKILL');
    await driver.quit();
  }
});
