// Reaches the desktop program through its bridge's DOM events:
// "inkpress:call" {id, command, args} out, "inkpress:reply" and "inkpress:event" in.
import type { ListenToShell } from './shellEvents';
import type { ShellFiles } from './shellFiles';

let nextId = 1;

function callNative<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const id = nextId++;
  return new Promise<T>((resolve, reject) => {
    const onReply = (event: Event) => {
      const reply = JSON.parse(String((event as CustomEvent).detail));
      if (reply.id !== id) return;
      window.removeEventListener('inkpress:reply', onReply);
      if (reply.ok) resolve(reply.value as T);
      else reject(new Error(reply.error));
    };
    window.addEventListener('inkpress:reply', onReply);
    const call = new CustomEvent('inkpress:call', { detail: JSON.stringify({ id, command, args }), cancelable: true });
    if (window.dispatchEvent(call)) {
      window.removeEventListener('inkpress:reply', onReply);
      reject(new Error(`The program's bridge is not available to call ${command}`));
    }
  });
}

const fromBase64 = (text: string) => Uint8Array.from(atob(text), (char) => char.charCodeAt(0));

function toBase64(bytes: Uint8Array): string {
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary);
}

/** The desktop program's dialogs and file facility, as the document services use them. */
export const nativeShellFiles: ShellFiles = {
  showOpenDialog: (options) => callNative<string | null>('shell:dialog_open', { ...options, multiple: false }),
  showSaveDialog: (options) => callNative<string | null>('shell:dialog_save', { ...options }),
  readFile: async (path) => fromBase64(await callNative<string>('shell:fs_read_file', { path })),
  writeFile: async (path, bytes) => {
    await callNative('shell:fs_write_file', { path, data: toBase64(bytes) });
  },
};

/** Events the program sent before the first subscription to their name are handed over on subscribing. */
export const listenToNative: ListenToShell = (name, handler) => {
  const onEvent = (event: Event) => {
    const message = JSON.parse(String((event as CustomEvent).detail));
    if (message.event === name) handler(message.payload);
  };
  window.addEventListener('inkpress:event', onEvent);
  callNative('shell:listen', { event: name }).catch((error: unknown) => console.error('[native] listen failed:', name, error));
  return () => window.removeEventListener('inkpress:event', onEvent);
};
