import { act } from 'react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { App } from './App';
import { renderWithServices } from './components/testHarness';
import { useFileStore } from './stores/fileStore';
import { useSettingsStore } from './stores/settingsStore';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  document.documentElement.classList.remove('dark');
});

it('applies the theme and reads the recent files at once, then shows the frame after the splash screen', () => {
  const app = renderWithServices((services) => <App services={services} />, {}, () => {
    useSettingsStore.setState({ theme: { mode: 'dark', codeTheme: 'github' } });
    localStorage.setItem('recent-files', JSON.stringify([{ path: '/a.md', name: 'a.md', lastOpenedAt: '2024-01-01T00:00:00.000Z' }]));
  });
  expect(document.documentElement.classList.contains('dark')).toBe(true);
  expect(useFileStore.getState().recentFiles.map((file) => file.path)).toEqual(['/a.md']);
  expect(app.query('[data-testid="splash"]')).not.toBeNull();
  // The folder search and the assistant follow their events from the start; the frame's own subscriptions wait for the frame.
  expect([...app.listeners.keys()].sort()).toEqual(['llm:chat-delta', 'search:progress']);

  act(() => vi.advanceTimersByTime(3799));
  expect(app.query('.app-frame')).toBeNull();
  act(() => vi.advanceTimersByTime(1));
  expect(app.query('[data-testid="splash"]')).toBeNull();
  expect(app.query('.app-frame')).not.toBeNull();
  expect([...app.listeners.keys()].sort()).toEqual([
    'close-requested',
    'file-changed-on-disk',
    'file-drop',
    'llm:chat-delta',
    'office-export-progress',
    'open-file-from-args',
    'search:progress',
  ]);
  app.unmount();
});
