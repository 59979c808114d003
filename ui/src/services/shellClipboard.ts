/** The system clipboard's text, through the shell. */
export interface ShellClipboard {
  /** The clipboard's text, or null when it holds none. */
  readText(): Promise<string | null>;
  writeText(text: string): Promise<void>;
}
