/**
 * The folder that keeps the unsaved text of the documents between runs, as
 * the recovery store uses it: small files addressed by name.
 */
export interface RecoveryDisk {
  /** Makes the folder ready; fails with the reason when it cannot be made. */
  open(): Promise<void>;
  /** The names of the files in the folder. */
  list(): Promise<string[]>;
  read(name: string): Promise<string>;
  /** Replaces the file atomically: a write cut short leaves the earlier text. */
  write(name: string, text: string): Promise<void>;
  remove(name: string): Promise<void>;
}
