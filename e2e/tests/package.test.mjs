// The Debian package as a user gets it: its contents and dependencies, and
// its programs unpacked into a root of their own (dpkg -x) and started from
// there. scripts/test.sh builds the package and names it in
// INKPRESS_E2E_PACKAGE; without it these tests are skipped.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, realpathSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startProgram, invoke, call, until, uniqueApplicationId, workFolder } from '../support/program.mjs';
import { tabs, waitFor, waitForFrame } from '../support/page.mjs';

const deb = process.env.INKPRESS_E2E_PACKAGE;
const skip = deb ? false : 'no package: scripts/test.sh builds one and names it in INKPRESS_E2E_PACKAGE';
let root;
let folder;
const unpacked = (path) => join(root, path);

before(() => {
  if (skip) return;
  folder = mkdtempSync(join(workFolder, 'package-'));
  root = join(folder, 'root');
  execFileSync('dpkg', ['-x', deb, root]);
});

const lines = (text) => text.split('\n').filter(Boolean);

test('the package holds the programs, the Office tool and the desktop files', { skip }, () => {
  const listed = lines(execFileSync('dpkg-deb', ['--contents', deb], { encoding: 'utf8' })).map((line) =>
    line.slice(line.indexOf('./') + 1),
  );
  const share = '/usr/share';
  const expected = [
    '/usr/bin/inkpress',
    '/usr/bin/inkpress-cli',
    `${share}/applications/org.inkpress.Inkpress.desktop`,
    `${share}/metainfo/org.inkpress.Inkpress.metainfo.xml`,
    `${share}/icons/hicolor/scalable/apps/org.inkpress.Inkpress.svg`,
    ...[16, 24, 32, 48, 64, 128, 256, 512].map((size) => `${share}/icons/hicolor/${size}x${size}/apps/org.inkpress.Inkpress.png`),
    `${share}/man/man1/inkpress.1.gz`,
    `${share}/man/man1/inkpress-cli.1.gz`,
    `${share}/doc/inkpress/copyright`,
    `${share}/doc/inkpress/changelog.gz`,
  ];
  for (const path of expected) assert.ok(listed.includes(path), `${path} is not in the package`);
  assert.ok(
    listed.some((path) => /^\/usr\/lib\/inkpress\/binaries\/officecli-[a-z0-9_]+-unknown-linux-gnu$/.test(path)),
    'the Office tool is not in the package',
  );
  // Nothing outside /usr, and nothing in /usr/local.
  assert.deepEqual(listed.filter((path) => !path.startsWith('/usr') && path !== '/'), []);
  assert.deepEqual(listed.filter((path) => path.startsWith('/usr/local')), []);

  const entry = readFileSync(unpacked(`${share}/applications/org.inkpress.Inkpress.desktop`), 'utf8');
  assert.match(entry, /^MimeType=.*\btext\/markdown;/m);
  assert.match(entry, /^Exec=inkpress %f$/m);
  assert.match(entry, /^Icon=org\.inkpress\.Inkpress$/m);
});

// The installed package a library file belongs to. dpkg knows each file by
// the path its package gave, which on a merged /usr may be the /usr one of
// a /lib path the loader reports, or the other way round.
function packageOwning(path) {
  const merged = path.startsWith('/usr/') ? path.slice(4) : `/usr${path}`;
  for (const candidate of new Set([path, merged, realpathSync(path)])) {
    try {
      return execFileSync('dpkg', ['-S', candidate], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).split(':')[0];
    } catch {
      // not under this name
    }
  }
  throw new Error(`no installed package holds ${path}`);
}

test('the package depends on the package of every library its programs load', { skip }, () => {
  const depends = execFileSync('dpkg-deb', ['--field', deb, 'Depends'], { encoding: 'utf8' });
  const named = new Set(depends.split(/[,|]/).map((part) => part.trim().split(/[\s(:]/)[0]));
  assert.ok(named.has('libc6') && named.has('libwebkit2gtk-4.1-0') && named.has('libgtk-3-0'), depends);
  for (const program of ['/usr/bin/inkpress', '/usr/bin/inkpress-cli']) {
    // The libraries the program names itself (its NEEDED entries), found where the system loads them from.
    const needed = lines(execFileSync('objdump', ['-p', unpacked(program)], { encoding: 'utf8' }))
      .filter((line) => /^\s*NEEDED\s/.test(line))
      .map((line) => line.trim().split(/\s+/)[1]);
    const loaded = new Map(
      lines(execFileSync('ldd', [unpacked(program)], { encoding: 'utf8' }))
        .map((line) => line.trim().match(/^(\S+) => (\S+)/))
        .filter(Boolean)
        .map((match) => [match[1], match[2]]),
    );
    assert.ok(needed.length > 3, `${program} names no libraries`);
    for (const library of needed) {
      assert.ok(loaded.has(library), `${program}: ${library} is not found`);
      const owner = packageOwning(loaded.get(library));
      assert.ok(named.has(owner), `${program} loads ${library} of ${owner}, which the package does not depend on`);
    }
  }
  // The Office tool needs no library at all.
  const tool = readdirSync(unpacked('/usr/lib/inkpress/binaries'))[0];
  assert.doesNotMatch(execFileSync('objdump', ['-p', unpacked(`/usr/lib/inkpress/binaries/${tool}`)], { encoding: 'utf8' }), /NEEDED/);
});

test('the unpacked programs answer --version and --help without a display', { skip }, () => {
  const env = { ...process.env };
  for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'DBUS_SESSION_BUS_ADDRESS']) delete env[name];
  const run = (program, ...args) => execFileSync(unpacked(program), args, { env, encoding: 'utf8' });
  assert.match(run('/usr/bin/inkpress', '--version'), /^inkpress \d+\.\d+\.\d+\n$/);
  const help = run('/usr/bin/inkpress', '--help');
  for (const part of ['[FILE]', '--new-window', '--version', `${process.env.XDG_DATA_HOME}/inkpress/recovery`, `${process.env.XDG_CACHE_HOME}/inkpress`])
    assert.ok(help.includes(part), `--help does not name ${part}:\n${help}`);
  const commands = run('/usr/bin/inkpress-cli', '--help');
  for (const line of [/^ {2}office_health_check +\(none\)$/m, /^ {2}read_file +path$/m, /^ {2}office_import_excel +filePath, sheetName$/m, /^ {2}search_in_files +directory, options$/m])
    assert.match(commands, line);
});

test('the unpacked program opens a file and runs the Office tool unpacked with it', { skip }, async () => {
  const file = join(folder, 'packaged.md');
  writeFileSync(file, '# Packaged\n');
  const driver = await startProgram([file], { binary: unpacked('/usr/bin/inkpress') });
  try {
    await waitForFrame(driver);
    await waitFor(driver, async () => (await tabs(driver)).includes('packaged.md'), 'the file did not open');
    const health = await invoke(driver, 'office_health_check');
    assert.equal(health.available, true, JSON.stringify(health));
    assert.match(health.version, /\d/);
    // The tool that answered is the unpacked one: once it cannot be run, the
    // check fails to run it instead of turning to the build's.
    const tool = readdirSync(unpacked('/usr/lib/inkpress/binaries'))[0];
    const path = unpacked(`/usr/lib/inkpress/binaries/${tool}`);
    chmodSync(path, 0o644);
    try {
      const refused = await call(driver, 'office_health_check');
      assert.equal(refused.ok, false);
      assert.match(refused.error, /^Failed to execute OfficeCLI: /);
    } finally {
      chmodSync(path, 0o755);
    }
  } finally {
    await driver.quit();
  }
});

test('the unpacked program keeps its data and its log in the XDG folders and nothing in the home folder', { skip }, async () => {
  const place = mkdtempSync(join(folder, 'xdg-'));
  const [home, data, config, cache] = ['home', 'data', 'config', 'cache'].map((name) => join(place, name));
  for (const made of [home, data, config, cache]) mkdirSync(made);
  const file = join(place, 'kept.md');
  writeFileSync(file, '# Kept\n');
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: data, XDG_CONFIG_HOME: config, XDG_CACHE_HOME: cache };
  const program = spawn(unpacked('/usr/bin/inkpress'), [`--gapplication-app-id=${uniqueApplicationId()}`, file], {
    env,
    stdio: 'ignore',
  });
  const files = (under) => (existsSync(under) ? readdirSync(under, { recursive: true }) : []);
  try {
    // The page records the open tabs of the run, and its stored state, once the file is open.
    await until(() => existsSync(join(data, 'inkpress', 'recovery', 'session.json')), 'no session was recorded', 20000);
    await until(() => files(join(data, 'inkpress')).some((path) => /localstorage/i.test(path)), 'no local storage', 20000);
  } finally {
    program.kill('SIGKILL');
  }
  assert.deepEqual(files(home), []);
  assert.match(readFileSync(join(cache, 'inkpress', 'inkpress.log'), 'utf8'), /^\[inkpress\] [-\d]+ [:\d]+ Inkpress \d+\.\d+\.\d+ started \(process \d+\)$/m);
});
