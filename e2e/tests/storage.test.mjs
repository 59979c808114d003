import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { startProgram } from '../support/program.mjs';

test('local storage survives a restart, in the user data folder', async () => {
  const value = `kept ${Date.now()}`;
  const first = await startProgram();
  try {
    assert.equal(await first.executeScript('return localStorage.getItem("e2e-restart");'), null);
    await first.executeScript('localStorage.setItem("e2e-restart", arguments[0]);', value);
  } finally {
    await first.quit();
  }
  assert.ok(existsSync(join(process.env.XDG_DATA_HOME, 'inkpress')), 'the data folder $XDG_DATA_HOME/inkpress');

  const second = await startProgram();
  try {
    assert.equal(await second.executeScript('return localStorage.getItem("e2e-restart");'), value);
  } finally {
    await second.quit();
  }
});
