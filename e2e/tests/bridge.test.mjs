import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startProgram, call, invoke, listen, received, workFolder } from '../support/program.mjs';

let driver;
let folder;
before(async () => {
  folder = mkdtempSync(join(workFolder, 'bridge-'));
  driver = await startProgram();
});
after(async () => {
  await driver?.quit();
});

test("a page script's call of a real command returns its value", async () => {
  const path = join(folder, 'notes.md');
  writeFileSync(path, '# Notes\n');
  const info = await invoke(driver, 'get_file_info', { path });
  assert.equal(info.name, 'notes.md');
  assert.equal(info.path, path);
  assert.equal(info.size, 8);
  assert.equal(info.is_file, true);
});

test('failures come back as the error text', async () => {
  const cases = [
    ['read_files', { path: '/' }, 'Command read_files not found'],
    ['shell:open_everything', {}, 'Command shell:open_everything not found'],
    ['get_file_info', {}, 'command get_file_info missing required key path'],
    ['read_file', { path: 5 }, 'invalid args `path` for command `read_file`: invalid type: integer `5`, expected a string'],
  ];
  for (const [command, args, error] of cases) {
    assert.deepEqual(await call(driver, command, args), { ok: false, error }, command);
  }
});

test('a quick command completes while a long one is in flight', async () => {
  // A search through lines outside ASCII, each holding a near miss of the
  // query that has to be looked at: a command that runs in the call for the
  // better part of a second, against a quick one sent right after it from
  // the page itself, so no WebDriver round trip comes between them.
  const tree = join(folder, 'slow');
  mkdirSync(tree);
  const text = 'Ärger über lorem ipsum dolor sit amet consectetur adipiscing elit\n'.repeat(40000);
  for (let f = 0; f < 36; f += 1) writeFileSync(join(tree, `f${f}.md`), text);
  const outcome = await driver.executeAsyncScript(
    `const [directory, options, folder, done] = arguments;
     const answered = [];
     const slow = window.__e2e.call('search_in_files', { directory, options }).then((reply) => {
       answered.push('search_in_files');
       return reply;
     });
     const quick = window.__e2e.call('get_file_info', { path: folder }).then((reply) => {
       answered.push('get_file_info');
       return reply;
     });
     Promise.all([slow, quick]).then(([search, info]) => done({ answered, search, info }));`,
    tree,
    { query: 'ipsu', case_sensitive: false, whole_word: true, extensions: ['md'] },
    folder,
  );
  assert.deepEqual(outcome.answered, ['get_file_info', 'search_in_files'], 'the quick call waited for the long one');
  assert.equal(outcome.info.value.is_directory, true);
  assert.deepEqual(outcome.search, { id: outcome.search.id, ok: true, value: [] });
});

test('cancel_search and progress events get through while a large search runs', async () => {
  // About 110 MB of words that all start like the query but are longer: the
  // search looks at every one and rejects it, which takes half a second or so
  // on two cores. The stop is pressed at the run's first report, so it has
  // all of that time to arrive.
  const tree = join(folder, 'large');
  mkdirSync(tree);
  const text = `${'ipsum '.repeat(9)}ipsa\n`.repeat(40000);
  for (let f = 0; f < 48; f += 1) writeFileSync(join(tree, `f${f}.md`), text);
  await listen(driver, 'search:progress');
  // As the search panel would: the stop button is pressed once progress shows.
  const outcome = await driver.executeAsyncScript(
    `const [directory, options, done] = arguments;
     let searchAnswered = false;
     let cancelled;
     window.addEventListener('inkpress:event', (event) => {
       const { event: name } = JSON.parse(event.detail);
       if (name !== 'search:progress' || cancelled) return;
       cancelled = window.__e2e.call('cancel_search', {}).then((reply) => ({ ...reply, searchAnswered }));
     });
     window.__e2e.call('search_in_files', { directory, options }).then(async (search) => {
       searchAnswered = true;
       done({ search, cancel: await cancelled });
     });`,
    tree,
    { query: 'ipsu', case_sensitive: false, whole_word: true, extensions: ['md'] },
  );
  assert.equal(outcome.cancel.ok, true);
  assert.equal(outcome.cancel.searchAnswered, false, 'cancel_search was answered while the search ran');
  assert.deepEqual([outcome.search.ok, outcome.search.value], [true, []]);
  const last = (await received(driver, 'search:progress')).at(-1);
  assert.equal(last.phase, 'cancelled');
});

test('only the bridge world can reach native code', async () => {
  const handlers = await driver.executeScript('return typeof window.webkit?.messageHandlers?.inkpress;');
  assert.equal(handlers, 'undefined');
});

test('inline scripts, network connections and frames are refused by the page policy', async () => {
  const outcome = await driver.executeAsyncScript(`
    const done = arguments[0];
    const refused = new Set();
    document.addEventListener('securitypolicyviolation', (event) => refused.add(event.violatedDirective.split(' ')[0]));
    const script = document.createElement('script');
    script.textContent = 'window.__inlineRan = true;';
    document.head.append(script);
    // The page's own files: only the policy can refuse a frame of these.
    const frame = document.createElement('iframe');
    frame.src = 'index.html';
    document.body.append(frame);
    const attempt = (url) => fetch(url).then(() => 'fetched', () => 'refused');
    Promise.all([attempt('http://127.0.0.1:9/'), attempt('index.html')]).then(([network, ownFile]) =>
      setTimeout(() => {
        let framed;
        try {
          framed = frame.contentDocument?.querySelector('#root') ? 'loaded' : 'refused';
        } catch {
          framed = 'refused';
        }
        frame.remove();
        done({ inline: window.__inlineRan === true, network, ownFile, framed, policy: [...refused].sort() });
      }, 300));
  `);
  // Scripts may read the program's own files (exports carry its formula fonts), nothing else.
  assert.deepEqual(outcome, {
    inline: false,
    network: 'refused',
    ownFile: 'fetched',
    framed: 'refused',
    policy: ['connect-src', 'frame-src', 'script-src-elem'],
  });
});
