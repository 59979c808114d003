/** The shell's clipboard. */
export interface ShellClipboard {
  writeText(text: string): Promise<void>;
}
