// Times each key typed in the program's source, split and rich views, from
// the key event to the frame painted after it, on a 10,000-line document and
// on the floor: the same view holding a ten-line one, measured side by side
// in the same run. In the split view it also times how long the preview takes to
// show the text just typed. Started by run.sh.
import { createRequire } from 'node:module';
import { writeFileSync, appendFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadFromUi } from '../support/ui.mjs';
import { longDocument, shortDocument } from './document.mjs';

const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 5);
const KEYS = 40;
const KEY_INTERVAL_MS = 60;
const PREVIEW_WAIT_MS = 30000;
const work = process.env.INKPRESS_BENCH_WORK;
const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { Builder, By, Key } = createRequire(join(root, 'e2e/package.json'))('selenium-webdriver');

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};
const ms = (value) => `${value.toFixed(1).padStart(7)} ms`;

// The page side: every key press is timed to the frame painted after it
// (the frame's callback, then a message-channel task, which runs once the
// frame is on its way); with a preview, each key is also timed to the first
// change of the preview that shows everything typed up to that key.
const PAGE_PROBE = `
  window.__bench = { keys: [], preview: [], typed: null };
  const bench = window.__bench;
  window.addEventListener('keydown', () => {
    const start = performance.now();
    const index = bench.keys.length;
    bench.keys.push(null);
    if (bench.typed) bench.preview.push({ index, start, shown: null });
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => { bench.keys[index] = performance.now() - start; };
      channel.port2.postMessage(0);
    });
  }, true);
  new MutationObserver((records) => {
    if (!bench.typed) return;
    const now = performance.now();
    for (const record of records) {
      // Only the preview counts: the source field adds lines of its own.
      if (!record.target.closest?.('.split-preview')) continue;
      for (const node of record.addedNodes) {
        const text = (node.textContent || '').trimEnd();
        // A rendering can take in several keys at once: it shows every key up to the last one it ends with.
        let reached = bench.typed.length - 1;
        while (reached >= 0 && !text.endsWith(bench.typed.slice(0, reached + 1))) reached -= 1;
        for (const key of bench.preview) {
          if (key.shown === null && key.index <= reached) key.shown = now - key.start;
        }
      }
    }
  }).observe(document.body, { childList: true, subtree: true });`;

async function waitFor(driver, script, message, timeout = 60000) {
  await driver.wait(() => driver.executeScript(script), timeout, message);
}

function openViaDialog(path) {
  appendFileSync(process.env.INKPRESS_TEST_DIALOG_ANSWERS, JSON.stringify(path) + '\n');
}

async function chord(driver, ...keys) {
  const actions = driver.actions();
  for (const key of keys.slice(0, -1)) actions.keyDown(key);
  actions.sendKeys(keys.at(-1));
  for (const key of keys.slice(0, -1).reverse()) actions.keyUp(key);
  await actions.perform();
}

const clickButton = (driver, label) => driver.findElement(By.xpath(`//button[normalize-space(.)='${label}']`)).click();
// The rich view's button shares its label with the edit menu's; its tooltip tells them apart.
const clickMode = (driver, mode) =>
  mode === '编辑' ? driver.findElement(By.css('button[title="所见即所得编辑模式"]')).click() : clickButton(driver, mode);

/** Shows the document `name` in `mode` and puts the caret at the end of its "Middlemark" line, found with the find panel. */
async function prepare(driver, name, mode) {
  await driver.findElement(By.xpath(`//*[@role='tab'][.//*[normalize-space(.)='${name}']]`)).click();
  await clickMode(driver, mode);
  await chord(driver, Key.CONTROL, 'f');
  const query = await driver.findElement(By.css('.find-panel input[placeholder="查找"]'));
  await query.sendKeys('Middlemark');
  await waitFor(driver, "return document.querySelector('[data-testid=\"find-count\"]')?.textContent === '1 / 1'", 'Middlemark not found');
  await driver.sleep(100);
  await query.sendKeys(Key.ESCAPE);
  await chord(driver, Key.END);
  if (mode === '分屏') {
    await waitFor(driver, "return [...document.querySelectorAll('.split-preview p')].some((p) => p.textContent.startsWith('Middlemark'))", 'no preview');
  }
  await driver.sleep(1500);
}

/** Types 40 letters one every 60 ms; yields each key's time to paint and, with a preview, to the preview. */
async function typeRound(driver, tag, withPreview) {
  const typed = tag + 'abcdefghijklmnopqrstuvwxyzabcdefghijklmn'.slice(0, KEYS - tag.length);
  await driver.executeScript('window.__bench.keys = []; window.__bench.preview = []; window.__bench.typed = arguments[0];', typed);
  const actions = driver.actions();
  for (const character of typed) actions.sendKeys(character).pause(KEY_INTERVAL_MS);
  await actions.perform();
  await driver.sleep(1500);
  if (withPreview) {
    // A preview slower than the typing still counts: wait (a while) for it to show the last key.
    await driver
      .wait(() => driver.executeScript('const p = window.__bench.preview; return p.length > 0 && p.at(-1).shown !== null;'), PREVIEW_WAIT_MS)
      .catch(() => {});
  }
  const { keys, preview } = await driver.executeScript(
    'const b = window.__bench; b.typed = null; return { keys: b.keys, preview: b.preview.map((k) => k.shown) };',
  );
  if (keys.length !== KEYS || keys.some((value) => value === null)) throw new Error(`round ${tag}: ${keys.length} keys timed`);
  return { keys, preview };
}

// The whole rendering of the long document, in Node, as the page once did it on every key.
const long = longDocument();
const [{ parseMarkdown }] = await loadFromUi('/src/services/markdown/markdownService.ts');
let started = performance.now();
parseMarkdown(long);
const firstRender = performance.now() - started;
const againTimes = [];
for (let i = 0; i < 5; i += 1) {
  started = performance.now();
  parseMarkdown(long + 'x'.repeat(i + 1));
  againTimes.push(performance.now() - started);
}

const longPath = join(work, 'long.md');
const shortPath = join(work, 'short.md');
writeFileSync(longPath, long);
writeFileSync(shortPath, shortDocument());

const driver = await new Builder()
  .usingServer(process.env.INKPRESS_WEBDRIVER_URL)
  .withCapabilities({
    browserName: 'inkpress',
    'webkitgtk:browserOptions': { binary: process.env.INKPRESS_PROGRAM, args: ['--automation', longPath] },
  })
  .build();
const results = { source: { long: [], short: [] }, split: { long: [], short: [], preview: [] }, rich: { long: [], short: [] } };
let previewWhole;
try {
  await waitFor(driver, "return document.querySelector('.source-view .cm-content, .wysiwyg-editor > *') !== null", 'the long document did not open');
  openViaDialog(shortPath);
  await chord(driver, Key.CONTROL, 'o');
  await waitFor(driver, "return document.querySelectorAll('[role=tab]').length === 2", 'the short document did not open');
  await driver.executeScript(PAGE_PROBE);

  // The first split preview of the long document, worker start included.
  await driver.findElement(By.xpath("//*[@role='tab'][.//*[normalize-space(.)='long.md']]")).click();
  started = Date.now();
  await clickButton(driver, '分屏');
  await waitFor(driver, "return [...document.querySelectorAll('.split-preview h2')].some((h) => h.textContent.includes('Section 99'))", 'no preview');
  previewWhole = Date.now() - started;

  for (const [mode, view] of [['源码', 'source'], ['分屏', 'split'], ['编辑', 'rich']]) {
    for (let round = 0; round < ROUNDS; round += 1) {
      // The long and the short document take turns, so that both see the same machine.
      for (const [name, which] of round % 2 === 0 ? [['long.md', 'long'], ['short.md', 'short']] : [['short.md', 'short'], ['long.md', 'long']]) {
        await prepare(driver, name, mode);
        const { keys, preview } = await typeRound(driver, `q${view[1]}${which[0]}${round}`, view === 'split');
        results[view][which].push(...keys);
        if (view === 'split' && which === 'long') results.split.preview.push(...preview.map((value) => value ?? Infinity));
      }
    }
  }
} finally {
  await driver.quit();
}

const floor = [...results.source.short, ...results.split.short];
console.log(`document: ${long.split('\n').length} lines, ${long.length} characters; ${ROUNDS} rounds of ${KEYS} keys, one every ${KEY_INTERVAL_MS} ms`);
console.log(`${''.padEnd(34)}${'median'.padStart(10)}${'95th pct'.padStart(11)}`);
const row = (label, values) => console.log(`${label.padEnd(34)}${ms(percentile(values, 50))}${ms(percentile(values, 95)).padStart(11)}`);
row('key to paint, source, long', results.source.long);
row('key to paint, source, floor', results.source.short);
row('key to paint, split, long', results.split.long);
row('key to paint, split, floor', results.split.short);
row('key to preview, split, long', results.split.preview);
row('key to paint, rich, long', results.rich.long);
row('key to paint, rich, floor', results.rich.short);
const floor95 = percentile(floor, 95);
console.log(`95th percentile / floor's: source ${(percentile(results.source.long, 95) / floor95).toFixed(2)}, split ${(percentile(results.split.long, 95) / floor95).toFixed(2)} (target <= 2.00); preview 95th percentile ${percentile(results.split.preview, 95).toFixed(0)} ms (target <= 100)`);
console.log(`rich view: 95th percentile / its floor's ${(percentile(results.rich.long, 95) / percentile(results.rich.short, 95)).toFixed(2)} (target <= 1.50)`);
console.log(`whole rendering of the long document in Node: first ${firstRender.toFixed(0)} ms, again ${percentile(againTimes, 50).toFixed(0)} ms (median of 5)`);
console.log(`split preview of the whole long document, first shown in the program (worker start included): ${previewWhole} ms`);
