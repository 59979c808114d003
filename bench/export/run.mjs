// How long an export of a long document holds the page at most. The export
// renders a piece at a time with the page free in between; in one go the
// page would wait for the whole rendering. Both run side by side over many
// rounds on the 10,000-line document, and the ratio is taken within a round.
// Run after `npm ci` in ui/:  node bench/export/run.mjs
import { generateDocument } from '../render/document.mjs';
import { fmt, median, timeMs } from '../support/timing.mjs';
import { loadFromUi } from '../support/ui.mjs';

const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 10);

const [{ parseMarkdown, renderInPieces }] = await loadFromUi('/src/services/markdown/markdownService.ts');
const document = generateDocument(200);

/** The time of each step of a rendering in pieces: the first also parses the whole text. */
function pieceTimes(text) {
  const pieces = renderInPieces(text);
  const times = [];
  for (;;) {
    let step;
    times.push(timeMs(() => (step = pieces.next())));
    if (step.done) return times;
  }
}

// The first rendering fills the formula and code memos, as the preview has by the time a user exports.
for (let i = 0; i < 3; i += 1) parseMarkdown(document);

const rounds = [];
for (let round = 0; round < ROUNDS; round += 1) {
  const whole = timeMs(() => parseMarkdown(document));
  const steps = pieceTimes(document);
  rounds.push({ whole, first: steps[0], longest: Math.max(...steps), total: steps.reduce((a, b) => a + b, 0), count: steps.length });
}

const of = (key) => median(rounds.map((round) => round[key]));
console.log(`document: ${document.split('\n').length} lines, ${document.length} characters`);
console.log(`whole rendering in one go (median)          ${fmt(of('whole'))}`);
console.log(`in pieces: all steps together (median)      ${fmt(of('total'))}  (${rounds[0].count} steps)`);
console.log(`in pieces: first step, parsing (median)     ${fmt(of('first'))}`);
console.log(`in pieces: longest step (median)            ${fmt(of('longest'))}`);
console.log(`longest hold of the page, pieces / one go (median over rounds): ${median(rounds.map((r) => r.longest / r.whole)).toFixed(2)}`);
console.log(`cost of rendering in pieces, all steps / one go (median over rounds): ${median(rounds.map((r) => r.total / r.whole)).toFixed(2)}`);
