import { invoke, readDir, readFile, writeFile } from '../native';
import type { RecoveryDisk } from './recoveryDisk';

/** The recovery folder in the user's data folder, through the program's file facility. */
export function createNativeRecoveryDisk(): RecoveryDisk {
  let folder: Promise<string> | null = null;
  const pathOf = async (name: string) => `${await (folder ??= invoke<string>('shell:recovery_folder'))}/${name}`;
  const list = async () => {
    const entries = await readDir(await pathOf(''));
    return entries.filter((entry) => !entry.isDirectory).map((entry) => entry.name);
  };
  return {
    open: async () => {
      await pathOf('');
    },
    list,
    read: async (name) => new TextDecoder().decode(await readFile(await pathOf(name))),
    write: async (name, text) => writeFile(await pathOf(name), new TextEncoder().encode(text)),
    remove: async (name) => {
      try {
        await invoke<null>('delete_file', { path: await pathOf(name) });
      } catch (error) {
        // A file already gone (removed by hand) is as good as removed.
        if ((await list()).includes(name)) throw error;
      }
    },
  };
}
