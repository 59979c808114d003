export type ThemeMode = 'auto' | 'light' | 'dark';

const DARK_SCHEME_QUERY = '(prefers-color-scheme: dark)';

function systemScheme(): MediaQueryList | undefined {
  return typeof window.matchMedia === 'function' ? window.matchMedia(DARK_SCHEME_QUERY) : undefined;
}

/** Puts the class "dark" on the document root exactly when the mode (or, for "auto", the system) asks for it. */
export function applyThemeMode(mode: ThemeMode): void {
  const dark = mode === 'auto' ? systemScheme()?.matches === true : mode === 'dark';
  document.documentElement.classList.toggle('dark', dark);
}

/** Re-applies the system's choice whenever it changes while the mode read at that moment is "auto". */
export function followSystemColorScheme(currentMode: () => ThemeMode): void {
  systemScheme()?.addEventListener('change', () => {
    if (currentMode() === 'auto') applyThemeMode('auto');
  });
}
