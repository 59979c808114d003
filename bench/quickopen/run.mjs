// Times quick open on a folder of 20,000 files: the core's walk of the
// folder (list_folder_files through inkpress-cli), then, on the listing it
// answered, what each typed character costs once the walk is cached: the
// ranking of every file against what has been typed so far.
//
//   node bench/quickopen/run.mjs <build folder> [walks, default 5]
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fmt, median, timeMs } from '../support/timing.mjs';
import { loadFromUi } from '../support/ui.mjs';

const [buildFolder, walksArg] = process.argv.slice(2);
if (!buildFolder) {
  console.error('usage: node bench/quickopen/run.mjs <build folder> [walks]');
  process.exit(2);
}
const cli = resolve(buildFolder, 'native/src/cli/inkpress-cli');
if (!existsSync(cli)) {
  console.error(`${cli} is missing: build it first`);
  process.exit(2);
}
const WALKS = Number(walksArg ?? 5);
const FILES = 20_000;
const TARGET_MS = 100;

/** A writer's folder: years of journal entries, projects with chapters and notes, pictures beside them. */
function makeFolder(root) {
  const names = [];
  const topics = ['garden', 'novel', 'travel', 'recipes', 'research', 'letters', 'finance', 'music', 'school', 'house'];
  for (let i = 0; names.length < FILES; i += 1) {
    const topic = topics[i % topics.length];
    const year = 2010 + (i % 16);
    const month = String(1 + (i % 12)).padStart(2, '0');
    const kind = i % 10;
    if (kind < 5) names.push(`journal/${year}/${month}/entry-${year}-${month}-${String(i % 31).padStart(2, '0')}-${i}.md`);
    else if (kind < 8) names.push(`projects/${topic}/chapter-${i % 40}/section-${i}.md`);
    else if (kind === 8) names.push(`notes/${topic}/${topic}-ideas-${i}.txt`);
    else names.push(`projects/${topic}/images/figure-${i}.png`);
  }
  for (const name of names) {
    const path = join(root, name);
    mkdirSync(join(path, '..'), { recursive: true });
    writeFileSync(path, '');
  }
}

const EXTENSIONS = ['md', 'markdown', 'mdown', 'mkd', 'mkdn', 'txt'];
function walk(folder) {
  const args = JSON.stringify({ directory: folder, extensions: EXTENSIONS });
  let output = '';
  const ms = timeMs(() => {
    output = execFileSync(cli, ['call', 'list_folder_files', args], { maxBuffer: 64 << 20, encoding: 'utf8' });
  });
  return { ms, files: JSON.parse(output).files };
}

const root = mkdtempSync(join(tmpdir(), 'inkpress-quickopen-'));
try {
  makeFolder(root);
  console.log(`folder: ${FILES} files (${Math.round(FILES * 0.9)} documents) under ${root}`);

  const walks = [];
  let files = [];
  for (let run = 0; run < WALKS; run += 1) {
    const result = walk(root);
    walks.push(result.ms);
    files = result.files;
  }
  console.log(`walk (inkpress-cli list_folder_files, process start included): ${walks.map((ms) => `${ms.toFixed(0)} ms`).join(', ')}`);
  console.log(`documents listed: ${files.length}`);

  const [{ indexFolderFiles, rankFiles, pathInFolder }] = await loadFromUi('/src/components/quickopen/fileRanking.ts');
  let index;
  const indexCpu = process.cpuUsage();
  const indexMs = timeMs(() => {
    index = indexFolderFiles(root, files);
  });
  const { user, system } = process.cpuUsage(indexCpu);
  console.log(`index of the listing (once per walk, when it arrives): wall ${fmt(indexMs)}, CPU ${fmt((user + system) / 1000)}`);

  // Thirty recent files, as the recent list holds at most.
  const recent = files.filter((_, at) => at % 600 === 0).slice(0, 30).map((relative) => pathInFolder(root, relative));
  const queries = ['entry 2019 07', 'garden ideas', 'chapter-12 section', 'novel', 'figure', 'zzzz', 'rcp'];
  const perKey = [];
  let opening = 0;
  for (let round = 0; round < 3; round += 1) {
    opening = Math.max(opening, timeMs(() => rankFiles('', index, recent)));
    for (const query of queries) {
      for (let typed = 1; typed <= query.length; typed += 1) {
        const prefix = query.slice(0, typed);
        const cpuBefore = process.cpuUsage();
        const ms = timeMs(() => rankFiles(prefix, index, recent));
        const cpu = process.cpuUsage(cpuBefore);
        perKey.push({ prefix, round, ms, cpuMs: (cpu.user + cpu.system) / 1000 });
      }
    }
  }
  const summary = (label, keys, field) => {
    const values = keys.map((key) => key[field]).sort((x, y) => x - y);
    const worst = keys.reduce((x, y) => (y[field] > x[field] ? y : x));
    console.log(
      `  ${label}: median ${fmt(median(values))}, 95th ${fmt(values[Math.floor(values.length * 0.95)])}, ` +
        `worst ${fmt(worst[field])} ("${worst.prefix}")`,
    );
    return worst[field];
  };
  if (process.env.BENCH_DETAIL) console.log([...perKey].sort((a, b) => b.ms - a.ms).slice(0, 8));
  console.log(`box opened on the cached walk (recent files, then the folder): ${fmt(opening)}`);
  console.log(`each typed character, ${perKey.length} keys (wall clock, then CPU time of this process):`);
  const worstWall = summary('wall', perKey, 'ms');
  summary('CPU ', perKey, 'cpuMs');
  const firstRound = perKey.filter((key) => key.round === 0);
  console.log(`  of which the first round, the first keys ever typed (${firstRound.length}):`);
  summary('wall', firstRound, 'ms');
  summary('CPU ', firstRound, 'cpuMs');
  console.log(`load average while measuring: ${loadavg().map((load) => load.toFixed(1)).join(' ')} on ${cpus().length} cores`);
  const verdict = worstWall <= TARGET_MS && opening <= TARGET_MS ? 'met' : 'NOT met';
  console.log(`target: first results within ${TARGET_MS} ms of each key once the walk is cached (wall clock): ${verdict}`);
} finally {
  rmSync(root, { recursive: true, force: true });
}
