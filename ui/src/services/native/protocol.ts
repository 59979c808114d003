/**
 * The DOM events between the page and the program's bridge script, which runs
 * in the program's own script world (native/src/shell/resources/bridge.js).
 * Each detail is JSON text: only text crosses between script worlds.
 */

/** Page to bridge; the bridge cancels the event to say that it took the call. */
export const CALL_EVENT = 'inkpress:call';
/** Bridge to page: the answer to one call. */
export const REPLY_EVENT = 'inkpress:reply';
/** Bridge to page: an event of the program ("search:progress", ...). */
export const NATIVE_EVENT = 'inkpress:event';

export interface CallRequest {
  id: number;
  command: string;
  args: Record<string, unknown>;
}

export type CallReply = { id: number; ok: true; value: unknown } | { id: number; ok: false; error: string };

export interface NativeEventMessage {
  event: string;
  payload: unknown;
}
