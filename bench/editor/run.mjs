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
// BENCH_VIEWS picks views for a quick look, e.g. "rich" or "source,split".
const VIEWS = (process.env.BENCH_VIEWS ?? 'source,split,rich').split(',');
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
  // typed: what follows "Middlemark" once the round is typed; earlier: how much of it earlier rounds typed.
  window.__bench = { keys: [], preview: [], typed: null, earlier: 0 };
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
  // The preview patches whole blocks (a paragraph's element is replaced), but
  // text changed in place counts too. What matters is the block that holds
  // the line typed at: once it reads "Middlemark", the earlier rounds' keys
  // and this round's up to one, every key up to that one is shown.
  const MARK = 'Middlemark';
  const changedTexts = (record) =>
    record.type === 'characterData' ? [record.target.parentElement?.textContent ?? ''] : [...record.addedNodes].map((node) => node.textContent ?? '');
  new MutationObserver((records) => {
    if (!bench.typed) return;
    const now = performance.now();
    let reached = -1;
    for (const record of records) {
      // Only the preview counts: the source field adds lines of its own.
      const target = record.target.nodeType === Node.ELEMENT_NODE ? record.target : record.target.parentElement;
      if (!target?.closest('.split-preview')) continue;
      for (const text of changedTexts(record)) {
        const at = text.indexOf(MARK);
        if (at < 0) continue;
        let shown = 0;
        const after = text.slice(at + MARK.length);
        while (shown < bench.typed.length && after[shown] === bench.typed[shown]) shown += 1;
        reached = Math.max(reached, shown - bench.earlier - 1);
      }
    }
    for (const key of bench.preview) {
      if (key.shown === null && key.index <= reached) key.shown = now - key.start;
    }
  }).observe(document.body, { childList: true, characterData: true, subtree: true });`;

async function waitFor(driver, script, message, timeout = 60000, ...args) {
  await driver.wait(() => driver.executeScript(script, ...args), timeout, message);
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

// The query goes into the find field in one piece: typed letter by letter
// on a loaded machine, a partial query's matches could be shown meanwhile.
const SET_QUERY = `
  const field = document.querySelector('.find-panel input[placeholder="查找"]');
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, 'Middlemark');
  field.dispatchEvent(new Event('input', { bubbles: true }));`;
// The caret sits in the text that ends the "Middlemark" line typed so far.
const CARET_AT_LINE_END = `
  const selection = getSelection();
  const node = selection.focusNode;
  if (!selection.isCollapsed || !node) return false;
  const text = node.textContent;
  return text.endsWith(arguments[0]) && (node.nodeType !== Node.TEXT_NODE || selection.focusOffset === text.length);`;

// The rich view has no find panel of its own worth trusting for this: the
// line's text is selected in the page and the region focused.
const RICH_CARET_TO_LINE_END = `
  const root = document.querySelector('.wysiwyg-editor');
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  let node = walker.nextNode();
  while (node && !node.textContent.endsWith(arguments[0])) node = walker.nextNode();
  if (!node) return false;
  root.focus();
  node.parentElement.scrollIntoView({ block: 'center' });
  getSelection().collapse(node, node.textContent.length);
  return true;`;

/**
 * Puts the caret of the source field at the end of the line: the find panel
 * selects its word, the End key does the rest. A line wrapped in the view
 * takes one End per row.
 */
async function sourceCaretToLineEnd(driver, line) {
  await chord(driver, Key.CONTROL, 'f');
  const query = await driver.findElement(By.css('.find-panel input[placeholder="查找"]'));
  await driver.executeScript(SET_QUERY);
  await waitFor(driver, "return document.querySelector('[data-testid=\"find-count\"]')?.textContent === '1 / 1'", 'Middlemark not found');
  await driver.sleep(100);
  await query.sendKeys(Key.ESCAPE);
  for (let row = 0; row < 10; row += 1) {
    await chord(driver, Key.END);
    if (await driver.executeScript(CARET_AT_LINE_END, line)) return;
  }
}

/**
 * Shows the document `name` in `mode` and puts the caret at the end of its
 * "Middlemark" line, which reads `line` so far. On a loaded machine a key
 * can land before the view is ready: the caret is checked, and placed again
 * when it is not there.
 */
async function prepare(driver, name, mode, line) {
  await driver.findElement(By.xpath(`//*[@role='tab'][.//*[normalize-space(.)='${name}']]`)).click();
  await clickMode(driver, mode);
  for (let attempt = 1; ; attempt += 1) {
    if (mode === '编辑') {
      await waitFor(driver, RICH_CARET_TO_LINE_END, `no "${line}" in the rich view of ${name}`, 60000, line);
    } else {
      await sourceCaretToLineEnd(driver, line);
    }
    const placed = await driver
      .wait(() => driver.executeScript(CARET_AT_LINE_END, line), 5000)
      .then(() => true, () => false);
    if (placed) break;
    if (attempt === 3) throw new Error(`the caret is not at the end of "${line}" in ${name}, ${mode}`);
    console.log(`(${name}, ${mode}: the caret was placed again)`);
  }
  if (mode === '分屏') {
    await waitFor(driver, "return [...document.querySelectorAll('.split-preview p')].some((p) => p.textContent.includes('Middlemark'))", 'no preview');
  }
  await driver.sleep(1500);
}

/** Types 40 letters one every 60 ms; yields each key's time to paint and, with a preview, to the preview. */
async function typeRound(driver, tag, earlier, withPreview) {
  const typed = tag + 'abcdefghijklmnopqrstuvwxyzabcdefghijklmn'.slice(0, KEYS - tag.length);
  await driver.executeScript(
    'Object.assign(window.__bench, { keys: [], preview: [], typed: arguments[0], earlier: arguments[1] });',
    earlier + typed,
    earlier.length,
  );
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
  return { keys, preview, typed };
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
// What the rounds typed at the end of each document's "Middlemark" line.
const typedSoFar = { long: '', short: '' };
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

  for (const [mode, view] of [['源码', 'source'], ['分屏', 'split'], ['编辑', 'rich']].filter(([, view]) => VIEWS.includes(view))) {
    for (let round = 0; round < ROUNDS; round += 1) {
      // The long and the short document take turns, so that both see the same machine.
      for (const [name, which] of round % 2 === 0 ? [['long.md', 'long'], ['short.md', 'short']] : [['short.md', 'short'], ['long.md', 'long']]) {
        await prepare(driver, name, mode, 'Middlemark' + typedSoFar[which]);
        const { keys, preview, typed } = await typeRound(driver, `q${view[1]}${which[0]}${round}`, typedSoFar[which], view === 'split');
        typedSoFar[which] += typed;
        results[view][which].push(...keys);
        if (view === 'split' && which === 'long') results.split.preview.push(...preview.map((value) => value ?? Infinity));
      }
    }
  }
} finally {
  await driver.quit();
}

console.log(`document: ${long.split('\n').length} lines, ${long.length} characters; ${ROUNDS} rounds of ${KEYS} keys, one every ${KEY_INTERVAL_MS} ms`);
console.log(`${''.padEnd(34)}${'median'.padStart(10)}${'95th pct'.padStart(11)}`);
const row = (label, values) => console.log(`${label.padEnd(34)}${ms(percentile(values, 50))}${ms(percentile(values, 95)).padStart(11)}`);
// Each view against its own floor: the same view holding the short document.
const TARGETS = { source: 2, split: 2, rich: 1.5 };
for (const view of VIEWS) {
  row(`key to paint, ${view}, long`, results[view].long);
  row(`key to paint, ${view}, floor`, results[view].short);
  if (view === 'split') row('key to preview, split, long', results.split.preview);
}
for (const view of VIEWS) {
  const ratio = percentile(results[view].long, 95) / percentile(results[view].short, 95);
  console.log(`${view}: 95th percentile / its floor's ${ratio.toFixed(2)} (target <= ${TARGETS[view].toFixed(2)})`);
}
if (VIEWS.includes('split')) console.log(`split: preview 95th percentile ${percentile(results.split.preview, 95).toFixed(0)} ms (target <= 100)`);
console.log(`whole rendering of the long document in Node: first ${firstRender.toFixed(0)} ms, again ${percentile(againTimes, 50).toFixed(0)} ms (median of 5)`);
console.log(`split preview of the whole long document, first shown in the program (worker start included): ${previewWhole} ms`);
