const isAbsolute = (path: string) => path.startsWith('/') || /^[A-Za-z]:\//.test(path);

/** A path with "/" as the only separator and no "." or empty steps; ".." is undone where it can be. */
export function normalizePath(path: string): string {
  const unified = path.replace(/\\/g, '/');
  const steps: string[] = [];
  for (const step of unified.split('/')) {
    if (step === '' || step === '.') continue;
    if (step === '..' && steps.length > 0 && steps.at(-1) !== '..') steps.pop();
    else steps.push(step);
  }
  const joined = steps.join('/');
  return unified.startsWith('/') ? `/${joined}` : joined;
}

/**
 * Whether two paths name the same file. Relative paths count from the
 * program's working folder, which the page does not know: a relative path
 * therefore matches every path that ends with its steps.
 */
export function namesSameFile(a: string, b: string): boolean {
  const first = normalizePath(a);
  const second = normalizePath(b);
  if (first === second) return true;
  const relative = (path: string) => !isAbsolute(path.replace(/\\/g, '/'));
  return (relative(b) && first.endsWith(`/${second}`)) || (relative(a) && second.endsWith(`/${first}`));
}
