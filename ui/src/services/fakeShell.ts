import { sameDiskState } from './diskChanges';
import { CHANGED_ON_DISK_ERROR, type DiskState, type OpenDialogOptions, type SaveDialogOptions, type ShellFiles } from './shellFiles';

/**
 * The one encoding besides UTF-8 that the fake converts, with the core's
 * names for it and its error texts.
 */
const LATIN_1 = 'ISO-8859-1';
const LATIN_1_NAMES = ['iso-8859-1', 'latin1', 'latin-1'];

function latin1Bytes(path: string, text: string): Uint8Array {
  const lines = text.split('\n');
  const bytes = new Uint8Array(text.length);
  let at = 0;
  for (const [index, line] of lines.entries()) {
    for (const character of line) {
      const code = character.codePointAt(0)!;
      if (code > 0xff) {
        const number = `U+${code.toString(16).toUpperCase().padStart(4, '0')}`;
        throw new Error(`Failed to write file '${path}': '${character}' (${number}) on line ${index + 1} cannot be written in ${LATIN_1}`);
      }
      bytes[at++] = code;
    }
    if (index < lines.length - 1) bytes[at++] = 0x0a;
  }
  return bytes.slice(0, at);
}

type DialogAsk =
  | { kind: 'open'; options: OpenDialogOptions }
  | { kind: 'save'; options: SaveDialogOptions }
  | { kind: 'confirm'; message: string };

/**
 * An in-memory stand-in for the shell in tests: files are byte arrays by
 * path, dialogs take their answers from a queue and record what they were
 * asked, and writes can be held back to test what happens meanwhile.
 */
export function createFakeShell(initialFiles: Record<string, string | Uint8Array> = {}) {
  const files = new Map<string, Uint8Array>();
  for (const [path, content] of Object.entries(initialFiles)) {
    files.set(path, typeof content === 'string' ? new TextEncoder().encode(content) : content);
  }
  const answers: (string | boolean | null)[] = [];
  const asked: DialogAsk[] = [];
  const failures = new Map<string, string>();
  // A file's write time is a count of the writes made to the fake disk.
  const writtenAt = new Map<string, number>();
  let writes = 0;
  let watched: string[] = [];
  const put = (path: string, bytes: Uint8Array) => {
    files.set(path, bytes.slice());
    writes += 1;
    writtenAt.set(path, writes);
  };
  const stateOf = (path: string): DiskState => {
    const bytes = files.get(path);
    if (!bytes) return { exists: false };
    const hash = new TextDecoder().decode(bytes);
    return { exists: true, identity: `fake:${path}`, size: bytes.length, modified: String(writtenAt.get(path) ?? 0), hash };
  };
  let heldWrites: (() => void)[] | null = null;
  let writing = 0;
  let peakWrites = 0;

  function nextAnswer<T extends string | boolean | null>(ask: DialogAsk, fits: (answer: unknown) => boolean): Promise<T> {
    asked.push(ask);
    if (answers.length === 0) throw new Error(`no answer queued for the ${ask.kind} dialog`);
    const answer = answers.shift();
    if (!fits(answer)) throw new Error(`the queued answer ${String(answer)} does not fit the ${ask.kind} dialog`);
    return Promise.resolve(answer as T);
  }
  const isPath = (answer: unknown) => answer === null || typeof answer === 'string';

  const shell: ShellFiles = {
    showOpenDialog: (options) => nextAnswer({ kind: 'open', options }, isPath),
    showSaveDialog: (options) => nextAnswer({ kind: 'save', options }, isPath),
    confirm: (message) => nextAnswer({ kind: 'confirm', message }, (answer) => typeof answer === 'boolean'),
    async readFile(path) {
      const failure = failures.get(path);
      if (failure) throw new Error(failure);
      const bytes = files.get(path);
      if (!bytes) throw new Error(`No such file or directory: '${path}'`);
      return bytes;
    },
    async writeFile(path, bytes) {
      await shell.writeFileChecked(path, bytes);
    },
    async readFileWithState(path) {
      const bytes = await shell.readFile(path);
      return { bytes, state: stateOf(path) };
    },
    async writeFileChecked(path, bytes, expected) {
      const failure = failures.get(path);
      if (failure) throw new Error(failure);
      writing += 1;
      peakWrites = Math.max(peakWrites, writing);
      try {
        if (heldWrites) await new Promise<void>((resolve) => heldWrites!.push(resolve));
        // Like the shell, the state is looked at last, just before the file is replaced.
        if (expected && !sameDiskState(stateOf(path), expected))
          throw new Error(`Failed to write file '${path}': ${CHANGED_ON_DISK_ERROR}`);
        put(path, bytes);
        return stateOf(path);
      } finally {
        writing -= 1;
      }
    },
    async readFileInEncoding(path, encoding) {
      const bytes = await shell.readFile(path);
      if (!LATIN_1_NAMES.includes(encoding.toLowerCase())) throw new Error(`Failed to read file '${path}': unknown encoding '${encoding}'`);
      return { text: String.fromCharCode(...bytes), encoding: LATIN_1, roundTrip: true, state: stateOf(path) };
    },
    async writeFileInEncoding(path, text, encoding, expected) {
      if (!LATIN_1_NAMES.includes(encoding.toLowerCase())) throw new Error(`Failed to write file '${path}': unknown encoding '${encoding}'`);
      return shell.writeFileChecked(path, latin1Bytes(path, text), expected);
    },
    async watchFiles(paths) {
      watched = [...paths];
    },
  };

  return {
    shell,
    asked,
    /** Answers for the next dialogs, in order: a path or null (cancelled) for file dialogs, a boolean for questions. */
    answerDialogs: (...next: (string | boolean | null)[]) => answers.push(...next),
    /** Makes every read and write of `path` fail with `message`. */
    failOn: (path: string, message: string) => failures.set(path, message),
    bytesOf: (path: string) => files.get(path),
    textOf: (path: string) => {
      const bytes = files.get(path);
      return bytes && new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);
    },
    /** Writes wait until `releaseWrites` is called. */
    holdWrites: () => {
      heldWrites = [];
    },
    /** Lets the held writes finish, by default in the order they began; later writes are not held. */
    releaseWrites: (order: 'oldest-first' | 'newest-first' = 'oldest-first') => {
      const waiting = heldWrites ?? [];
      heldWrites = null;
      if (order === 'newest-first') waiting.reverse();
      waiting.forEach((resolve) => resolve());
    },
    /** The most writes that were under way at one time. */
    peakWrites: () => peakWrites,
    /** Another program writes the file. */
    changeOnDisk: (path: string, text: string) => put(path, new TextEncoder().encode(text)),
    /** Another program deletes the file (or moves it away). */
    removeOnDisk: (path: string) => {
      files.delete(path);
      writtenAt.delete(path);
    },
    /** Another program sets the file's write time to now, leaving its content. */
    touchOnDisk: (path: string) => put(path, files.get(path)!),
    /** The paths the page last asked the shell to watch. */
    watched: () => watched,
  };
}

export type FakeShell = ReturnType<typeof createFakeShell>;
