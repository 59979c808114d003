// Starts the real program through WebKitWebDriver (see run.sh) and talks to
// it the way the interface does: DOM events to the bridge, answered by native
// code.
import { Builder } from 'selenium-webdriver';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync, appendFileSync, readFileSync, existsSync, readdirSync, readlinkSync, rmSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the tests with e2e/run.sh`);
  return value;
}

export const WINDOW_TITLE = 'Inkpress - Markdown Editor';
export const workFolder = required('INKPRESS_E2E_WORK');
const serverUrl = required('INKPRESS_WEBDRIVER_URL');
const program = required('INKPRESS_PROGRAM');
const dialogAnswers = required('INKPRESS_TEST_DIALOG_ANSWERS');
// Each test file runs in a process of its own: answers a failed test of an
// earlier file left untaken must not answer this file's questions.
writeFileSync(dialogAnswers, '');
const openedLinks = required('INKPRESS_TEST_OPENED_LINKS');
const artifacts = join(dirname(fileURLToPath(import.meta.url)), '..', 'artifacts');

// Page-side helpers, defined in the page's own script world: a call through
// the bridge's DOM events, and a listener that records what arrives.
const PAGE_HELPERS = `
  if (!window.__e2e) {
    // Ids of their own: the interface's calls are numbered from 1 and their
    // replies reach every listener.
    let next = 1e9;
    const received = {};
    window.__e2e = {
      received,
      call(command, args) {
        const id = next++;
        return new Promise((resolve) => {
          const onReply = (event) => {
            const reply = JSON.parse(event.detail);
            if (reply.id !== id) return;
            window.removeEventListener('inkpress:reply', onReply);
            resolve(reply);
          };
          window.addEventListener('inkpress:reply', onReply);
          const detail = JSON.stringify({ id, command, args });
          const taken = !window.dispatchEvent(new CustomEvent('inkpress:call', { detail, cancelable: true }));
          if (!taken) resolve({ id, ok: false, error: 'the bridge did not take the call' });
        });
      },
      listen(name) {
        received[name] = received[name] || [];
        return this.call('shell:listen', { event: name });
      },
    };
    window.addEventListener('inkpress:event', (event) => {
      const { event: name, payload } = JSON.parse(event.detail);
      if (received[name]) received[name].push(payload);
    });
  }`;

// Where the program keeps unsaved text and the last run's tabs between runs.
export const recoveryFolder = join(required('XDG_DATA_HOME'), 'inkpress', 'recovery');

// The programs of a run share one session bus, where a program started
// while another runs hands its file over and ends (a quit one may still hold
// its name for a moment): each start gets an application id of its own.
let started = 0;
export const uniqueApplicationId = () => `org.inkpress.Inkpress.e2e${process.pid}n${++started}`;

// Each test starts on a program without a last run (whose tabs would come
// back), unless it restarts the program to see them come back. `binary` is
// the built program unless another is given; `applicationId` names the
// running program a later start hands its file to.
export async function startProgram(
  args = [],
  { keepLastRun = false, binary = program, applicationId = uniqueApplicationId() } = {},
) {
  if (!keepLastRun) rmSync(recoveryFolder, { recursive: true, force: true });
  const driver = await new Builder()
    .usingServer(serverUrl)
    .withCapabilities({
      browserName: 'inkpress',
      'webkitgtk:browserOptions': {
        binary,
        args: ['--automation', `--gapplication-app-id=${applicationId}`, ...args],
      },
    })
    .build();
  await driver.wait(
    () => driver.executeScript('return document.readyState === "complete"'),
    10000,
    'the start page did not load',
  );
  await injectPageHelpers(driver);
  return driver;
}

// The helpers live in the page: a new page (after a reload) needs them again.
export async function injectPageHelpers(driver) {
  await driver.executeScript(PAGE_HELPERS);
}

// Calls a command as the page does; resolves to {ok, value} or {ok: false, error}.
export async function call(driver, command, args = {}) {
  const reply = await driver.executeAsyncScript(
    'const [command, args, done] = arguments; window.__e2e.call(command, args).then(done);',
    command,
    args,
  );
  return reply.ok ? { ok: true, value: reply.value } : { ok: false, error: reply.error };
}

// The value of a call that must succeed.
export async function invoke(driver, command, args = {}) {
  const reply = await call(driver, command, args);
  if (!reply.ok) throw new Error(`${command} failed: ${reply.error}`);
  return reply.value;
}

// Subscribes the page to an event; what arrives is read with `received`.
export async function listen(driver, name) {
  await driver.executeAsyncScript('const [name, done] = arguments; window.__e2e.listen(name).then(done);', name);
}

export function received(driver, name) {
  return driver.executeScript('return window.__e2e.received[arguments[0]] || [];', name);
}

// Queues answers for the program's dialogs (see ScriptedDialogs) and reads
// what the dialogs were asked.
export function queueDialogAnswers(...answers) {
  appendFileSync(dialogAnswers, answers.map((answer) => JSON.stringify(answer) + '\n').join(''));
}

// How many queued answers no dialog has taken yet. A dialog records what it
// was asked before it takes its answer: wait for this before queueing more.
export function dialogAnswersLeft() {
  return readFileSync(dialogAnswers, 'utf8').split('\n').filter(Boolean).length;
}

export function dialogsAsked() {
  const log = `${dialogAnswers}.asked`;
  if (!existsSync(log)) return [];
  return readFileSync(log, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
}

// The addresses the program handed to the system's handler (see RecordedLinks), oldest first.
export function linksOpened() {
  if (!existsSync(openedLinks)) return [];
  return readFileSync(openedLinks, 'utf8').split('\n').filter(Boolean);
}

// Saves a screenshot under e2e/artifacts once the page has drawn its latest
// state (two animation frames).
export async function screenshot(driver, name) {
  await driver.executeAsyncScript(
    'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));',
  );
  mkdirSync(artifacts, { recursive: true });
  const file = join(artifacts, `${name}.png`);
  writeFileSync(file, await driver.takeScreenshot(), 'base64');
  return file;
}

// The top-level windows of the display as the X server knows them.
export function topLevelWindows() {
  const tree = execFileSync('xwininfo', ['-root', '-children'], { encoding: 'utf8' });
  return [...tree.matchAll(/^\s+(0x[0-9a-f]+) "(.*)": .* (\d+)x(\d+)\+/gm)].map((match) => ({
    id: match[1],
    title: match[2],
    width: Number(match[3]),
    height: Number(match[4]),
  }));
}

export function windowIconSizes(windowId) {
  const icon = execFileSync('xprop', ['-id', windowId, '_NET_WM_ICON'], { encoding: 'utf8', maxBuffer: 1 << 26 });
  return [...icon.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((match) => `${match[1]}x${match[2]}`);
}

// Presses the window's close button, as far as the program can tell: the
// message a window manager sends for it.
export function askWindowToClose(windowId) {
  execFileSync('/usr/bin/python3', [join(dirname(fileURLToPath(import.meta.url)), 'close_window.py'), windowId]);
}

// Ends this run's program at once, as a crash would (SIGKILL): it is the
// process of the program's file that inherited this run's data folder (set
// before WebKitWebDriver started, unlike the work folder's own variable).
export function killProgram() {
  const ours = `XDG_DATA_HOME=${required('XDG_DATA_HOME')}`;
  const running = readdirSync('/proc').filter((entry) => /^\d+$/.test(entry)).filter((pid) => {
    try {
      return (
        readlinkSync(`/proc/${pid}/exe`) === program &&
        readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(ours)
      );
    } catch {
      return false; // gone meanwhile, or not ours to read
    }
  });
  if (running.length !== 1) throw new Error(`expected one running program, found ${running.length}`);
  process.kill(Number(running[0]), 'SIGKILL');
}

// Waits, without the program's help, until `condition` holds (it may be async).
export async function until(condition, message, timeout = 10000) {
  const end = Date.now() + timeout;
  while (!(await condition())) {
    if (Date.now() > end) throw new Error(message);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
