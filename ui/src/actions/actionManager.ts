import type { Action, ActionContext, ActionName } from './types';

/** Runs every action by name, whatever reached it: a menu entry, a button or a key. */
export function createActionManager(context: ActionContext, actions: readonly Action[]) {
  const registry = new Map<ActionName, Action>();

  function register(action: Action): void {
    if (registry.has(action.name)) throw new Error(`Action "${action.name}" is registered twice`);
    registry.set(action.name, action);
  }

  /** An action nobody has registered yet does nothing. Failures are logged, never left unhandled. */
  function run(name: ActionName): void {
    const action = registry.get(name);
    if (!action) return;
    try {
      Promise.resolve(action.perform(context)).catch((error: unknown) => console.error(`[actions] ${name} failed:`, error));
    } catch (error) {
      console.error(`[actions] ${name} failed:`, error);
    }
  }

  actions.forEach(register);
  return { register, run, has: (name: ActionName) => registry.has(name) };
}

export type ActionManager = ReturnType<typeof createActionManager>;
