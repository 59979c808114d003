interface Entry {
  value: string;
  /** The render that used the entry last. */
  render: number;
}

interface RenderAware {
  endRender(): void;
}

const memos: RenderAware[] = [];
let renderNumber = 0;
let renderDepth = 0;

/**
 * Runs one render of a whole document. While it runs no memo forgets
 * anything; afterwards each keeps at least twice what this render used, so a
 * document with more formulas or code blocks than a fixed capacity does not
 * push out, on every keystroke, the very entries the next render needs.
 */
export function duringRender<T>(render: () => T): T {
  if (renderDepth === 0) renderNumber += 1;
  renderDepth += 1;
  try {
    return render();
  } finally {
    renderDepth -= 1;
    if (renderDepth === 0) memos.forEach((memo) => memo.endRender());
  }
}

/**
 * Remembers the results of a pure text-to-text function. The whole document
 * is rendered again on every keystroke while only one formula or code block
 * changes at a time. The least recently used entries are dropped beyond
 * `minimumCapacity`, or beyond twice what the latest render used when that is
 * more, which keeps the memory of abandoned drafts bounded.
 */
export function memoizeText<A extends unknown[]>(
  compute: (...args: A) => string,
  keyOf: (...args: A) => string,
  minimumCapacity: number,
): (...args: A) => string {
  const entries = new Map<string, Entry>();
  let capacity = minimumCapacity;
  let usedInRender = 0;
  let usedRender = 0;

  const dropOldest = () => {
    while (entries.size > capacity) entries.delete(entries.keys().next().value as string);
  };

  memos.push({
    endRender() {
      if (usedRender !== renderNumber) return;
      capacity = Math.max(minimumCapacity, 2 * usedInRender);
      dropOldest();
    },
  });

  const markUsed = (entry: Entry) => {
    if (renderDepth === 0 || entry.render === renderNumber) return;
    if (usedRender !== renderNumber) {
      usedRender = renderNumber;
      usedInRender = 0;
    }
    entry.render = renderNumber;
    usedInRender += 1;
  };

  return (...args: A) => {
    const key = keyOf(...args);
    let entry = entries.get(key);
    if (entry) {
      // Re-inserting moves the entry to the young end of the map's insertion order.
      entries.delete(key);
    } else {
      entry = { value: compute(...args), render: 0 };
    }
    entries.set(key, entry);
    markUsed(entry);
    if (renderDepth === 0) dropOldest();
    return entry.value;
  };
}

/** What the renderer's memos keep at least, whatever the latest render used. */
export const MEMO_MINIMUM_ENTRIES = 1000;
