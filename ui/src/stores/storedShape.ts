/**
 * Reading back what the stores left in local storage. The entries may come
 * from an older version, another program or a hand edit: a value that does
 * not have the shape its field needs is dropped, and the field keeps its
 * default, so that bad stored data can never break opening, saving or zoom.
 */

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export type FieldCheck = (value: unknown) => boolean;

/** The same kind of value as the default: a finite number, a boolean or a text. */
export function fitsLike(example: unknown): FieldCheck {
  if (typeof example === 'number') return (value) => typeof value === 'number' && Number.isFinite(value);
  return (value) => typeof value === typeof example;
}

export const oneOf =
  (...allowed: readonly unknown[]): FieldCheck =>
  (value) =>
    allowed.includes(value);

/**
 * `current` with each field that `stored` holds in a fitting shape laid over
 * it. Fields are checked by `checks`, or else by the kind of their default.
 * Keys that `current` does not have are not taken.
 */
export function layFitting<T extends object>(
  stored: unknown,
  current: T,
  checks: { [K in keyof T]?: FieldCheck } = {},
): T {
  if (!isRecord(stored)) return current;
  const result = { ...current };
  for (const key of Object.keys(current) as (keyof T & string)[]) {
    if (!(key in stored)) continue;
    const fits = checks[key] ?? fitsLike(current[key]);
    if (fits(stored[key])) result[key] = stored[key] as T[typeof key];
  }
  return result;
}
