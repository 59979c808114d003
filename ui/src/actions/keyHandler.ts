import { chordMatchesCharacter, chordMatchesPhysicalKey, parseChord, type KeyPress } from './shortcuts';
import type { KeyBinding } from './keyBindings';
import type { ActionName } from './types';

/**
 * Finds the first binding whose chord a key press matches: by the character
 * typed first, and only when no chord has that character, by the key it was
 * typed on.
 */
export function createBindingMatcher(bindings: readonly KeyBinding[]): (press: KeyPress) => KeyBinding | undefined {
  const parsed = bindings.map((binding) => ({ binding, chord: parseChord(binding.chord) }));
  return (press) =>
    (parsed.find(({ chord }) => chordMatchesCharacter(chord, press)) ?? parsed.find(({ chord }) => chordMatchesPhysicalKey(chord, press)))
      ?.binding;
}

/**
 * A window key listener that runs the action of the binding a key press
 * matches. The key's default action is cancelled for every binding: the web
 * view's own command for it (its bold on Ctrl+B) would apply the change a
 * second time, or undo the program's.
 */
export function createKeyHandler(bindings: readonly KeyBinding[], run: (action: ActionName) => void) {
  const bindingFor = createBindingMatcher(bindings);
  return (event: KeyboardEvent): void => {
    const binding = bindingFor(event);
    if (!binding) return;
    event.preventDefault();
    if (binding.suppress) event.stopPropagation();
    run(binding.action);
  };
}
