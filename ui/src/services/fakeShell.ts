import type { OpenDialogOptions, SaveDialogOptions, ShellFiles } from './shellFiles';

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
      const failure = failures.get(path);
      if (failure) throw new Error(failure);
      writing += 1;
      peakWrites = Math.max(peakWrites, writing);
      try {
        if (heldWrites) await new Promise<void>((resolve) => heldWrites!.push(resolve));
        files.set(path, bytes.slice());
      } finally {
        writing -= 1;
      }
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
  };
}

export type FakeShell = ReturnType<typeof createFakeShell>;
