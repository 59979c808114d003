import type { Ruler } from 'markdown-it';

/**
 * Runs `after` each time the named rule of `ruler` has matched, with the
 * arguments it ran with and the values `before` took just before it ran.
 * The rule keeps its place, its name and the other chains it ends.
 */
export function afterRule<Args extends unknown[], Before>(
  ruler: Ruler<Args, boolean>,
  name: string,
  before: (...args: Args) => Before,
  after: (taken: Before, ...args: Args) => void,
): void {
  const rule = ruler.__rules__[ruler.__find__(name)];
  const original = rule.fn;
  ruler.at(
    name,
    (...args: Args) => {
      const taken = before(...args);
      const matched = original(...args);
      if (matched) after(taken, ...args);
      return matched;
    },
    { alt: rule.alt },
  );
}
