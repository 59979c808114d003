/**
 * Remembers the results of a pure text-to-text function. The whole document
 * is rendered again on every keystroke while only one formula or code block
 * changes at a time, so the least recently used entries are dropped once
 * `capacity` is reached to keep the memory of abandoned drafts bounded.
 */
export function memoizeText<A extends unknown[]>(
  compute: (...args: A) => string,
  keyOf: (...args: A) => string,
  capacity: number,
): (...args: A) => string {
  const entries = new Map<string, string>();
  return (...args: A) => {
    const key = keyOf(...args);
    const cached = entries.get(key);
    if (cached !== undefined) {
      // Re-inserting moves the entry to the young end of the map's insertion order.
      entries.delete(key);
      entries.set(key, cached);
      return cached;
    }
    const result = compute(...args);
    entries.set(key, result);
    if (entries.size > capacity) {
      entries.delete(entries.keys().next().value as string);
    }
    return result;
  };
}
