import type { ShellClipboard } from '../services/shellClipboard';

/** A clipboard that keeps what was written (and gives back the latest), or refuses everything when told to. */
export function createFakeClipboard() {
  const written: string[] = [];
  let contents: string | null = null;
  let refusal: string | null = null;
  const clipboard: ShellClipboard = {
    async readText() {
      if (refusal) throw new Error(refusal);
      return contents;
    },
    async writeText(text) {
      if (refusal) throw new Error(refusal);
      written.push(text);
      contents = text;
    },
  };
  return {
    clipboard,
    written,
    /** What another program put on the clipboard (null: nothing). */
    hold: (text: string | null) => {
      contents = text;
    },
    refuse: (message: string | null) => {
      refusal = message;
    },
  };
}
