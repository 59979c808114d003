import { chordMatchesCharacter, chordMatchesPhysicalKey, parseChord } from './shortcuts';
import type { KeyBinding } from './keyBindings';
import type { ActionName } from './types';

/**
 * A window key listener that runs the action of the first binding whose chord
 * the key press matches: by the character typed first, and only when no chord
 * has that character, by the key it was typed on.
 */
export function createKeyHandler(bindings: readonly KeyBinding[], run: (action: ActionName) => void) {
  const parsed = bindings.map((binding) => ({ ...binding, parsedChord: parseChord(binding.chord) }));
  return (event: KeyboardEvent): void => {
    const binding =
      parsed.find((candidate) => chordMatchesCharacter(candidate.parsedChord, event)) ??
      parsed.find((candidate) => chordMatchesPhysicalKey(candidate.parsedChord, event));
    if (!binding) return;
    if (binding.suppress) {
      event.preventDefault();
      event.stopPropagation();
    }
    run(binding.action);
  };
}
