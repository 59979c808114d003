import type { RecoveryDisk } from '../services/recovery/recoveryDisk';

/**
 * A recovery folder in memory: its files by name, every write and removal
 * recorded in order; `failWith` makes the folder refuse from then on, as a
 * full or read-only disk does.
 */
export function createFakeRecoveryDisk(initial: Record<string, string> = {}) {
  const files = new Map(Object.entries(initial));
  const log: string[] = [];
  let refusal: string | null = null;
  const refuse = (what: string) => {
    if (refusal !== null) throw new Error(`${what}: ${refusal}`);
  };

  const disk: RecoveryDisk = {
    async open() {
      refuse('Failed to create the recovery folder');
    },
    async list() {
      return [...files.keys()];
    },
    async read(name) {
      const text = files.get(name);
      if (text === undefined) throw new Error(`Failed to read file '${name}': No such file or directory`);
      return text;
    },
    async write(name, text) {
      refuse(`Failed to write file '${name}'`);
      files.set(name, text);
      log.push(`write ${name}`);
    },
    async remove(name) {
      refuse(`Failed to delete file '${name}'`);
      files.delete(name);
      log.push(`remove ${name}`);
    },
  };

  return {
    disk,
    files,
    /** "write <name>" and "remove <name>", oldest first; `take` empties it. */
    log,
    take: () => log.splice(0),
    json: (name: string): unknown => JSON.parse(files.get(name) ?? 'null'),
    failWith: (reason: string) => {
      refusal = reason;
    },
  };
}
