// For tests: stands in for the program's bridge script, answering calls the
// way it does (see native/src/shell/resources/bridge.js).
import { CALL_EVENT, NATIVE_EVENT, REPLY_EVENT } from './protocol';
import type { CallRequest } from './protocol';

export type Answer = (command: string, args: Record<string, unknown>) => unknown;

export interface FakeBridgeWorld {
  readonly calls: CallRequest[];
  /** Sends an event of the program to the page. */
  emit(event: string, payload: unknown): void;
  remove(): void;
}

/** `answer` gives a command's value, or throws its error text. Replies come asynchronously. */
export function installFakeBridgeWorld(answer: Answer): FakeBridgeWorld {
  const calls: CallRequest[] = [];
  const reply = (detail: unknown) =>
    window.dispatchEvent(new CustomEvent(REPLY_EVENT, { detail: JSON.stringify(detail) }));
  const onCall = (event: Event) => {
    event.preventDefault();
    const request = JSON.parse(String((event as CustomEvent).detail)) as CallRequest;
    calls.push(request);
    Promise.resolve()
      .then(() => answer(request.command, request.args))
      .then(
        (value) => reply({ id: request.id, ok: true, value: value ?? null }),
        (error: unknown) => reply({ id: request.id, ok: false, error: String(error) }),
      );
  };
  window.addEventListener(CALL_EVENT, onCall);
  return {
    calls,
    emit(event, payload) {
      window.dispatchEvent(new CustomEvent(NATIVE_EVENT, { detail: JSON.stringify({ event, payload }) }));
    },
    remove() {
      window.removeEventListener(CALL_EVENT, onCall);
    },
  };
}
