// A reload of the page (the engine's own "Reload") starts a new page: what
// the previous page left behind — events held for it, answers to its calls —
// must not reach the new one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startProgram, listen, received, workFolder, injectPageHelpers, until } from '../support/program.mjs';

test('after a reload the page gets neither the previous page\'s held events nor its answers', async () => {
  // A server that answers only when told, so that a call of the first page
  // is still under way when the page reloads.
  const waiting = [];
  const server = createServer((request, response) => waiting.push(response));
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const folder = mkdtempSync(join(workFolder, 'reload-'));
  writeFileSync(join(folder, 'a.md'), 'ink');

  const driver = await startProgram();
  try {
    const config = {
      provider: 'openai',
      api_key: 'sk-test',
      endpoint: `http://127.0.0.1:${server.address().port}/v1/`,
      model: 'm',
      temperature: 0.5,
      max_tokens: 16,
    };
    await driver.executeScript('window.__e2e.call("llm_test_connection", { config: arguments[0] });', config);
    await until(() => waiting.length === 1, 'the call did not reach the server');
    // A search sends progress events that this page never listens to: they are held for it.
    const search = await driver.executeAsyncScript(
      'window.__e2e.call("search_in_files", { directory: arguments[0], options: { query: "ink", case_sensitive: false, whole_word: false, extensions: [] } }).then(arguments[1]);',
      folder,
    );
    assert.equal(search.ok, true);

    await driver.navigate().refresh();
    await driver.wait(() => driver.executeScript('return document.readyState === "complete"'), 10000);
    await injectPageHelpers(driver);
    await driver.executeScript(
      "window.__replies = []; window.addEventListener('inkpress:reply', (event) => window.__replies.push(JSON.parse(event.detail)));",
    );
    await listen(driver, 'search:progress');

    // The first page's call now ends; its answer has nowhere to go.
    waiting[0].writeHead(200, { 'Content-Type': 'application/json' });
    waiting[0].end(JSON.stringify({ choices: [{ message: { content: 'pong' } }] }));
    await new Promise((resolve) => setTimeout(resolve, 1500));

    assert.deepEqual(await received(driver, 'search:progress'), []);
    // The new page gets answers to its own calls (its subscription among them),
    // never the first page's "pong".
    const replies = await driver.executeScript('return window.__replies;');
    assert.ok(replies.some((reply) => 'value' in reply && reply.value === null), 'the subscription was not answered');
    assert.deepEqual(replies.filter((reply) => JSON.stringify(reply).includes('pong')), []);
  } finally {
    await driver.quit();
    server.close();
  }
});
