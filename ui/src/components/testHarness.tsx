import { EditorView } from '@codemirror/view';
import { act, type ReactNode } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { createAppServices, type AppServices } from '../appServices';
import { createFakeShell } from '../services/fakeShell';
import { useAiSessionStore } from '../stores/aiSessionStore';
import { useAiStore } from '../stores/aiStore';
import { useClosedTabsStore } from '../stores/closedTabsStore';
import { useEditorStore } from '../stores/editorStore';
import { useFileStore } from '../stores/fileStore';
import { useFrameStore } from '../stores/frameStore';
import { useOfficeStore } from '../stores/officeStore';
import { useSettingsStore } from '../stores/settingsStore';
import { useToastStore } from '../stores/toastStore';
import { createFakeAiCommands } from '../testing/fakeAiCommands';
import { createFakeClipboard } from '../testing/fakeClipboard';
import { createFakeFolders } from '../testing/fakeFolders';
import { createFakeRecoveryDisk } from '../testing/fakeRecoveryDisk';
import { createFakeSearchCommands } from '../testing/fakeSearchCommands';
import '../testing/jsdomLayout';
import { createManualFrames } from '../testing/manualFrames';
import { AppServicesContext } from './AppServicesContext';

declare global {
  // Tells React that updates in these tests are wrapped in act().
  var IS_REACT_ACT_ENVIRONMENT: boolean;
}

function reset<S>(store: { setState: (state: S, replace: true) => void; getInitialState: () => S }) {
  store.setState(store.getInitialState(), true);
}

/**
 * Renders interface parts on the page's own stores, reset first (then set up
 * by `prepare`), with the services bound to a fake shell; native events are
 * delivered by `emit`.
 */
export function renderWithServices(
  ui: ReactNode | ((services: AppServices) => ReactNode),
  files: Record<string, string> = {},
  prepare: () => void = () => {},
) {
  globalThis.IS_REACT_ACT_ENVIRONMENT = true;
  localStorage.clear();
  reset(useEditorStore);
  reset(useFileStore);
  reset(useFrameStore);
  reset(useOfficeStore);
  reset(useSettingsStore);
  reset(useToastStore);
  reset(useClosedTabsStore);
  reset(useAiStore);
  reset(useAiSessionStore);
  prepare();
  document.body.innerHTML = '<div id="root"></div><div id="portal-root"></div>';

  const fake = createFakeShell(files);
  const folders = createFakeFolders();
  const search = createFakeSearchCommands();
  const frames = createManualFrames();
  const clipboard = createFakeClipboard();
  const recovery = createFakeRecoveryDisk();
  const ai = createFakeAiCommands();
  // Like the page's bridge, every subscription to an event hears it.
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const deliver = (event: string, payload: unknown) => [...(listeners.get(event) ?? [])].forEach((handler) => handler(payload));
  let timesClosed = 0;
  const services = createAppServices({
    files: fake.shell,
    folders: folders.folders,
    clipboard: clipboard.clipboard,
    search: search.commands,
    ai: ai.commands,
    scheduleFrame: frames.schedule,
    recovery: recovery.disk,
    listen: (event, handler) => {
      const subscription = (payload: unknown) => handler(payload);
      listeners.set(event, (listeners.get(event) ?? new Set()).add(subscription));
      return () => {
        listeners.get(event)?.delete(subscription);
        if (listeners.get(event)?.size === 0) listeners.delete(event);
      };
    },
    closeWindow: async () => {
      timesClosed += 1;
    },
  });

  ai.deliverTo((payload) => act(async () => deliver('llm:chat-delta', payload)));

  const root: Root = createRoot(document.getElementById('root')!);
  const content = typeof ui === 'function' ? ui(services) : ui;
  act(() => root.render(<AppServicesContext.Provider value={services}>{content}</AppServicesContext.Provider>));

  const query = <E extends Element = HTMLElement>(selector: string) => document.querySelector<E>(selector);
  return {
    fake,
    folders,
    search,
    frames,
    clipboard,
    ai,
    recovery,
    services,
    listeners,
    /** How often the page let the window close. */
    timesClosed: () => timesClosed,
    query,
    text: (selector: string) => query(selector)?.textContent ?? null,
    unmount: () => {
      act(() => root.unmount());
      // A test that started the recovery store leaves the page-wide editor store unwatched.
      services.recovery.stop();
    },
    /** Delivers a native event to whoever listens to it. */
    emit: async (event: string, payload: unknown) => {
      await act(async () => deliver(event, payload));
    },
  };
}

/** A key press on the focused element, or the window when nothing has the focus. */
export function pressKey(init: KeyboardEventInit, target: EventTarget = document.activeElement ?? window) {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  act(() => {
    target.dispatchEvent(event);
  });
  return event;
}

/** Runs store changes made by a test the way React sees changes made by the user. */
export function inAct<T>(change: () => T): T {
  let result!: T;
  act(() => {
    result = change();
  });
  return result;
}

export function mouseDown(target: Element) {
  act(() => {
    target.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true, button: 0 }));
  });
}

export function click(target: Element) {
  act(() => {
    target.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 }));
  });
}

/** Types into a text field the way React sees a user's input. */
export function typeInto(field: HTMLTextAreaElement | HTMLInputElement, text: string) {
  const setValue = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value')!.set!;
  act(() => {
    setValue.call(field, text);
    field.setSelectionRange(text.length, text.length);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

/** The source field's editor view (the field shown for the active document). */
export function sourceView(): EditorView {
  const editor = document.querySelector<HTMLElement>('.source-view .cm-editor');
  const view = editor && EditorView.findFromDOM(editor);
  if (!view) throw new Error('no source field');
  return view;
}

/** The source field's text. */
export const sourceText = () => sourceView().state.doc.toString();

/**
 * Types into the source field as one input of the user: its whole text
 * becomes `text` (or the selection becomes `text` when `replaceSelection`),
 * with the caret after it.
 */
export function typeIntoSource(text: string, { replaceSelection = false } = {}) {
  const view = sourceView();
  const { from, to } = replaceSelection ? view.state.selection.main : { from: 0, to: view.state.doc.length };
  act(() => {
    view.dispatch({ changes: { from, to, insert: text }, selection: { anchor: from + text.length }, userEvent: 'input.type' });
  });
}

/** Selects `start`…`end` in the source field, as the user would with the mouse. */
export function selectInSource(start: number, end = start) {
  act(() => {
    sourceView().dispatch({ selection: { anchor: start, head: end }, userEvent: 'select.pointer' });
  });
}

/** Lets the split preview show what it was given last: it renders a task later, away from the typing. */
export async function settlePreview() {
  await act(async () => {
    for (let round = 0; round < 3; round += 1) await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

/** Lets awaited work (fake file reads and writes) finish and the page show the result. */
export async function settle() {
  await act(async () => {
    for (let round = 0; round < 5; round += 1) await Promise.resolve();
  });
}

export function buttonByText(text: string, scope: ParentNode = document): HTMLButtonElement {
  const button = [...scope.querySelectorAll('button')].find((candidate) => candidate.textContent?.trim() === text);
  if (!button) throw new Error(`no button "${text}"`);
  return button;
}

export function menuItem(label: string): HTMLElement {
  const item = [...document.querySelectorAll<HTMLElement>('[role="menuitem"]')].find(
    (candidate) => candidate.querySelector('.menu-item-label')?.firstChild?.textContent === label,
  );
  if (!item) throw new Error(`no menu entry "${label}"`);
  return item;
}
