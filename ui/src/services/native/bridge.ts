import { CALL_EVENT, NATIVE_EVENT, REPLY_EVENT } from './protocol';
import type { CallReply, CallRequest, NativeEventMessage } from './protocol';

/**
 * A failed call. `message` is exactly the program's error text ("Command
 * read_files not found", "Failed to read file '/a.md': ...").
 */
export class NativeCallError extends Error {
  constructor(
    readonly command: string,
    message: string,
  ) {
    super(message);
    this.name = 'NativeCallError';
  }
}

export type Unsubscribe = () => void;

interface Pending {
  command: string;
  resolve: (value: unknown) => void;
  reject: (error: NativeCallError) => void;
}

const pending = new Map<number, Pending>();
const handlers = new Map<string, Set<(payload: unknown) => void>>();
const announced = new Set<string>();
let nextId = 1;
let connected = false;

function detailOf(event: Event): string {
  return String((event as CustomEvent<unknown>).detail);
}

function onReply(event: Event): void {
  const reply = JSON.parse(detailOf(event)) as CallReply;
  const call = pending.get(reply.id);
  if (!call) return;
  pending.delete(reply.id);
  if (reply.ok) call.resolve(reply.value);
  else call.reject(new NativeCallError(call.command, reply.error));
}

function onNativeEvent(event: Event): void {
  const { event: name, payload } = JSON.parse(detailOf(event)) as NativeEventMessage;
  // A copy: a handler may unsubscribe itself or others while this runs.
  for (const handler of [...(handlers.get(name) ?? [])]) handler(payload);
}

function connect(): void {
  if (connected) return;
  connected = true;
  window.addEventListener(REPLY_EVENT, onReply);
  window.addEventListener(NATIVE_EVENT, onNativeEvent);
}

/**
 * Calls a command of the program (the core's, or the shell's own "shell:..."
 * ones) with its arguments. Resolves to the command's value; rejects with a
 * NativeCallError carrying the program's error text. Every call is answered
 * exactly once.
 */
export function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  connect();
  const id = nextId++;
  return new Promise<T>((resolve, reject) => {
    pending.set(id, { command, resolve: resolve as (value: unknown) => void, reject });
    const request: CallRequest = { id, command, args };
    const call = new CustomEvent(CALL_EVENT, { detail: JSON.stringify(request), cancelable: true });
    const taken = !window.dispatchEvent(call);
    if (!taken) {
      pending.delete(id);
      reject(new NativeCallError(command, `The program's bridge is not available to call ${command}`));
    }
  });
}

/**
 * Runs `handler` with the payload of each event `event` of the program, until
 * the returned function is called. Events the program sent before the page
 * first listened to that name are handed over on subscribing, so nothing sent
 * during start-up is lost.
 */
export function listen<T>(event: string, handler: (payload: T) => void): Unsubscribe {
  connect();
  let subscribers = handlers.get(event);
  if (!subscribers) {
    subscribers = new Set();
    handlers.set(event, subscribers);
  }
  // Each subscription is its own entry, even for the same function.
  const subscription = (payload: unknown) => handler(payload as T);
  subscribers.add(subscription);
  if (!announced.has(event)) {
    announced.add(event);
    invoke('shell:listen', { event }).catch((error: unknown) => {
      announced.delete(event);
      console.error('[native] listen failed:', event, error);
    });
  }
  return () => {
    subscribers.delete(subscription);
  };
}
