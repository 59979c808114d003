/**
 * The folder a search in files goes through: the one typed (trimmed), else
 * the explorer's working folder; null when there is neither, and the user
 * must be asked. Never the program's own working folder, which the user
 * neither sees nor chose, and where a replace would rewrite files unasked.
 */
export function searchFolder(typed: string, workingFolder: string | null): string | null {
  return typed.trim() || workingFolder || null;
}
