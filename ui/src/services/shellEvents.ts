/** Subscribes to a native event by name; yields the operation that drops the subscription. */
export type ListenToShell = (event: string, handler: (payload: unknown) => void) => () => void;
