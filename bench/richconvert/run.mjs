// Measures how the rich view writes blocks back with no edit: over every
// distinct read-me under ui/node_modules, how many blocks come back byte for
// byte and how many render to the same structure, per kind of block; over
// CommonMark's examples (raw HTML blocks aside), how many render to the same
// structure with every block written back.
// Run after `npm ci` in ui/:  node bench/richconvert/run.mjs  [--show KIND|all|structure] prints the blocks that
// change (of one kind, of every kind, or in structure)
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadFromUi } from '../support/ui.mjs';

const uiDir = resolve(dirname(fileURLToPath(import.meta.url)), '../../ui');
const requireFromUi = createRequire(join(uiDir, 'package.json'));
const { JSDOM } = requireFromUi('jsdom');
const { window } = new JSDOM('<!doctype html><html><body></body></html>');
for (const name of ['window', 'document', 'Node', 'DOMParser', 'HTMLElement', 'Element', 'Text']) {
  globalThis[name] = name === 'window' ? window : window[name];
}

const show = process.argv.includes('--show') ? process.argv[process.argv.indexOf('--show') + 1] : null;

/** Every read-me under a folder, one per distinct text. */
function readmes(folder, found = new Map()) {
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) readmes(path, found);
    else if (/^readme\.(md|markdown)$/i.test(entry.name)) {
      const text = readFileSync(path, 'utf8');
      const hash = createHash('sha1').update(text).digest('hex');
      if (!found.has(hash)) found.set(hash, { path, text });
    }
  }
  return found;
}

const [{ blockOutcomes, keepsStructure }] = await loadFromUi('/src/testing/richRoundTrip.ts');

const kinds = new Map();
let total = 0;
let exact = 0;
let same = 0;
const files = [...readmes(join(uiDir, 'node_modules')).values()];
for (const { path, text } of files) {
  for (const outcome of blockOutcomes(text)) {
    total += 1;
    exact += outcome.exact ? 1 : 0;
    same += outcome.sameStructure ? 1 : 0;
    const kind = kinds.get(outcome.kind) ?? { total: 0, exact: 0, same: 0 };
    kind.total += 1;
    kind.exact += outcome.exact ? 1 : 0;
    kind.same += outcome.sameStructure ? 1 : 0;
    kinds.set(outcome.kind, kind);
    const shown = show === 'structure' ? !outcome.sameStructure : !outcome.exact && (show === 'all' || outcome.kind === show);
    if (show && shown) {
      console.log(`--- ${path.slice(uiDir.length + 1)}\n${JSON.stringify(outcome.block.source)}\n${JSON.stringify(outcome.converted)}`);
    }
  }
}
const percent = (part, whole) => `${((100 * part) / whole).toFixed(1)}%`;
console.log(`${files.length} read-mes, ${total} editable blocks`);
console.log(`exact: ${exact} (${percent(exact, total)}), same structure: ${same} (${percent(same, total)})`);
for (const [kind, counts] of [...kinds].sort((a, b) => b[1].total - a[1].total)) {
  console.log(`  ${kind.padEnd(14)} exact ${counts.exact} of ${counts.total}, same structure ${counts.same}`);
}

const { tests } = requireFromUi('commonmark-spec');
// Tabs are written "→" in the examples.
const examples = tests
  .filter((example) => example.section !== 'HTML blocks')
  .map((example) => ({ ...example, markdown: example.markdown.replace(/→/g, '\t') }));
const failing = examples.filter((example) => !keepsStructure(example.markdown)).map((example) => example.number);
const kept = examples.length - failing.length;
console.log(`CommonMark: ${kept} of ${examples.length} keep their structure (${percent(kept, examples.length)})`);
console.log(`  changed: ${failing.join(' ')}`);
