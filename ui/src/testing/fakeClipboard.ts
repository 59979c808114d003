import type { ShellClipboard } from '../services/shellClipboard';

/** A clipboard that keeps what was written, or refuses every write when told to. */
export function createFakeClipboard() {
  const written: string[] = [];
  let refusal: string | null = null;
  const clipboard: ShellClipboard = {
    async writeText(text) {
      if (refusal) throw new Error(refusal);
      written.push(text);
    },
  };
  return {
    clipboard,
    written,
    refuse: (message: string) => {
      refusal = message;
    },
  };
}
