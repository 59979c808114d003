// Times the interface's Markdown pipeline against bare markdown-it on the same
// generated document, first render and re-renders after one-character edits.
// Run after `npm ci` in ui/:  node bench/render/run.mjs  (or `npm run bench` in ui/)
import { fmt, median, timeMs } from '../support/timing.mjs';
import { loadFromUi } from '../support/ui.mjs';
import { generateDocument } from './document.mjs';

const EDITS = Number(process.env.BENCH_EDITS ?? 15);
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 12);

/** A deterministic series of texts, each one typed character away from the previous one. */
function typedEdits(text, count) {
  const texts = [];
  let seed = 12345;
  let current = text;
  for (let i = 0; i < count; i += 1) {
    seed = (seed * 1103515245 + 12345) % 2 ** 31;
    const at = seed % current.length;
    current = current.slice(0, at) + 'x' + current.slice(at);
    texts.push(current);
  }
  return texts;
}

const [{ parseMarkdown }, { RENDERER_OPTIONS }, { default: MarkdownIt }] = await loadFromUi(
  '/src/services/markdown/markdownService.ts',
  '/src/services/markdown/renderer.ts',
  'markdown-it',
);
// The reference: markdown-it with the pipeline's options but no plugins and no highlighter.
const bare = new MarkdownIt(RENDERER_OPTIONS);
// For information: markdown-it with its default options (no HTML, linkify, typographer, breaks).
const defaults = new MarkdownIt();
const engines = [
  ['pipeline', (text) => parseMarkdown(text)],
  ['bare markdown-it', (text) => bare.render(text)],
  ['markdown-it defaults', (text) => defaults.render(text)],
];

const document = generateDocument();
const first = engines.map(([, render]) => timeMs(() => render(document)));

// Warm every engine up on the unedited text before measuring re-renders.
for (let i = 0; i < 5; i += 1) engines.forEach(([, render]) => render(document));

// Each engine renders a series of edits in a block of its own, so that it
// pays for its own garbage; blocks take turns over many short rounds, and the
// ratio is taken between the blocks of one round, which ran side by side in
// time: the speed of a shared machine drifts by tens of per cent over seconds.
const edits = typedEdits(document, EDITS);
const times = engines.map(() => []);
const roundMedians = engines.map(() => []);
for (let round = 0; round < ROUNDS; round += 1) {
  engines.forEach(([, render], i) => {
    const block = edits.map((text) => timeMs(() => render(text)));
    times[i].push(...block);
    roundMedians[i].push(median(block));
  });
}
const again = times.map(median);
const ratioTo = (reference) => median(roundMedians[0].map((ms, round) => ms / roundMedians[reference][round]));

console.log(`document: ${document.split('\n').length} lines, ${document.length} characters, 100 formulas, 100 fenced code blocks`);
console.log(`${''.padEnd(22)}${'first render'.padStart(14)}${`re-render (median, ${ROUNDS} x ${EDITS} one-character edits)`.padStart(48)}`);
engines.forEach(([name], i) => console.log(`${name.padEnd(22)}${fmt(first[i]).padStart(14)}${fmt(again[i]).padStart(48)}`));
console.log(`re-render ratio pipeline / bare markdown-it (median over rounds): ${ratioTo(1).toFixed(2)} (target <= 1.50)`);
console.log(`re-render ratio pipeline / markdown-it defaults (median over rounds): ${ratioTo(2).toFixed(2)}`);
