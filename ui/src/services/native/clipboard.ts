import { invoke } from './bridge';

/** The clipboard's text, or null when it holds none. */
export function readText(): Promise<string | null> {
  return invoke<string | null>('shell:clipboard_read');
}

export async function writeText(text: string): Promise<void> {
  await invoke<null>('shell:clipboard_write', { text });
}
