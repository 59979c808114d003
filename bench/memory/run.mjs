// What the program holds in memory: the proportional set size (PSS) of the
// program and every process it started (the web processes), from
// /proc/<pid>/smaps_rollup, with a three-line document, with the 10,000-line
// document in the rich view, and before and after opening and closing many
// documents of 1 MB. Started by run.sh.
import { createRequire } from 'node:module';
import { appendFileSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { longDocument } from '../editor/document.mjs';

const CYCLES = Number(process.env.BENCH_CYCLES ?? 100);
// Long enough for a page that went quiet to give back what it can.
const SETTLE_MS = Number(process.env.BENCH_SETTLE_MS ?? 5000);
const work = process.env.INKPRESS_BENCH_WORK;
const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { Builder, By, Key } = createRequire(join(root, 'e2e/package.json'))('selenium-webdriver');

const readOr = (path, fallback) => {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return fallback;
  }
};

/** The program WebKitWebDriver started for this run: the one whose data folder is this run's. */
function programPid() {
  const program = process.env.INKPRESS_PROGRAM;
  const marker = `XDG_DATA_HOME=${process.env.XDG_DATA_HOME}`;
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const command = readOr(`/proc/${entry}/cmdline`, '').split('\0')[0];
    if (command !== program) continue;
    if (readOr(`/proc/${entry}/environ`, '').split('\0').includes(marker)) return Number(entry);
  }
  throw new Error('the program is not running');
}

function descendants(pid) {
  const children = [];
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    for (const child of readOr(`/proc/${pid}/task/${task}/children`, '').split(' ').filter(Boolean)) children.push(Number(child));
  }
  return [pid, ...children.flatMap(descendants)];
}

/** PSS in MiB of the program and everything below it, and how many processes that is. */
function pss() {
  let kib = 0;
  const pids = descendants(programPid());
  for (const pid of pids) {
    const match = /^Pss:\s+(\d+) kB/m.exec(readOr(`/proc/${pid}/smaps_rollup`, ''));
    if (match) kib += Number(match[1]);
  }
  return { mib: kib / 1024, processes: pids.length };
}

async function waitFor(driver, script, message, timeout = 120000) {
  await driver.wait(() => driver.executeScript(script), timeout, message);
}

async function chord(driver, ...keys) {
  const actions = driver.actions();
  for (const key of keys.slice(0, -1)) actions.keyDown(key);
  actions.sendKeys(keys.at(-1));
  for (const key of keys.slice(0, -1).reverse()) actions.keyUp(key);
  await actions.perform();
}

const tabCount = "return document.querySelectorAll('[role=tab]').length";
const shown = (text) => `return document.querySelector('.wysiwyg-editor')?.textContent.includes(${JSON.stringify(text)}) ?? false`;

/**
 * Starts the program on `path` in its default view (the rich view) and waits
 * until `text` shows. The last run's tabs are forgotten first, so that each
 * start holds only its own document.
 */
async function start(path, text) {
  rmSync(join(process.env.XDG_DATA_HOME, 'inkpress', 'recovery'), { recursive: true, force: true });
  const driver = await new Builder()
    .usingServer(process.env.INKPRESS_WEBDRIVER_URL)
    .withCapabilities({
      browserName: 'inkpress',
      'webkitgtk:browserOptions': { binary: process.env.INKPRESS_PROGRAM, args: ['--automation', path] },
    })
    .build();
  await waitFor(driver, shown(text), `${path} did not show`);
  return driver;
}

const settled = async (driver) => {
  await driver.sleep(SETTLE_MS);
  return pss();
};

const small = join(work, 'notes.md');
writeFileSync(small, '# Notes\n\nA short document of three lines.\n');
const long = join(work, 'long.md');
writeFileSync(long, longDocument());
// A document of about 1 MB: the long document's first sections, under a name of its own.
const megabyte = longDocument().slice(0, 1 << 20);

const rows = [];
const row = (label, value) => rows.push(`${label.padEnd(52)}${value.mib.toFixed(0).padStart(6)} MiB  (${value.processes} processes)`);

let driver = await start(small, 'A short document');
try {
  row('three-line document', await settled(driver));
} finally {
  await driver.quit();
}

driver = await start(long, 'Section 1:');
try {
  row('10,000-line document, rich view', await settled(driver));
} finally {
  await driver.quit();
}

driver = await start(small, 'A short document');
try {
  const before = await settled(driver);
  row('three-line document, before the cycles', before);
  for (let cycle = 0; cycle < CYCLES; cycle += 1) {
    const path = join(work, `megabyte-${cycle}.md`);
    const marker = `Document ${cycle} of the cycles`;
    writeFileSync(path, `# ${marker}\n\n${megabyte}`);
    appendFileSync(process.env.INKPRESS_TEST_DIALOG_ANSWERS, JSON.stringify(path) + '\n');
    await chord(driver, Key.CONTROL, 'o');
    await waitFor(driver, shown(marker), `${path} did not show`);
    await driver.findElement(By.css(`.tab-close[aria-label="关闭 megabyte-${cycle}.md"]`)).click();
    await waitFor(driver, `${tabCount} === 1`, `${path} did not close`);
  }
  const after = await settled(driver);
  row(`after opening and closing ${CYCLES} documents of 1 MB`, after);
  rows.push(`${'growth'.padEnd(52)}${(((after.mib - before.mib) / before.mib) * 100).toFixed(1).padStart(6)} %`);
} finally {
  await driver.quit();
}

console.log(`PSS of the program and its web processes (settled ${SETTLE_MS} ms before each reading)`);
for (const line of rows) console.log(line);
console.log('targets: at most 200 MiB with a small document, 350 MiB with the 10,000-line one, growth within 10 %');
