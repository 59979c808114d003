import { describe, expect, it, vi } from 'vitest';
import { KEY_BINDINGS } from './keyBindings';
import { createKeyHandler } from './keyHandler';
import type { ActionName } from './types';

interface Press {
  key: string;
  /** The physical key; a US keyboard's for the key unless given. */
  code?: string;
  ctrl?: boolean;
  shift?: boolean;
  alt?: boolean;
  meta?: boolean;
}

function press({ key, code = '', ctrl = false, shift = false, alt = false, meta = false }: Press) {
  const event = new KeyboardEvent('keydown', { key, code, ctrlKey: ctrl, shiftKey: shift, altKey: alt, metaKey: meta, cancelable: true });
  const stopPropagation = vi.spyOn(event, 'stopPropagation');
  const run = vi.fn<(action: ActionName) => void>();
  createKeyHandler(KEY_BINDINGS, run)(event);
  return { ran: run.mock.calls.map(([action]) => action), prevented: event.defaultPrevented, stopped: stopPropagation.mock.calls.length > 0 };
}

describe('the window key handler', () => {
  it.each<[string, Press, ActionName[], boolean]>([
    ['Ctrl+N makes a new document and keeps the key to itself', { key: 'n', ctrl: true }, ['newFile'], true],
    ['Ctrl+O opens', { key: 'o', ctrl: true }, ['openFile'], true],
    ['Ctrl+S saves and lets the key go on', { key: 's', ctrl: true }, ['saveFile'], false],
    ['Ctrl+Shift+S saves under a new name, not a plain save', { key: 'S', ctrl: true, shift: true }, ['saveAs'], false],
    ['Ctrl+Z undoes', { key: 'z', ctrl: true }, ['undo'], true],
    ['Ctrl+Y redoes', { key: 'y', ctrl: true }, ['redo'], true],
    ['Ctrl+B is bold', { key: 'b', ctrl: true }, ['bold'], false],
    ['the backquote is inline code', { key: '`', ctrl: true }, ['inlineCode'], false],
    ['Ctrl+Shift+X strikes through: the task list sharing it is never reached', { key: 'X', ctrl: true, shift: true }, ['strikethrough'], false],
    ['Ctrl+3 is a level-3 heading', { key: '3', ctrl: true }, ['heading3'], false],
    ['Ctrl+0 makes a paragraph, not a zoom reset', { key: '0', ctrl: true }, ['paragraph'], false],
    ['Ctrl+- zooms out', { key: '-', ctrl: true }, ['zoomOut'], true],
    ['Ctrl+= zooms in', { key: '=', ctrl: true }, ['zoomIn'], true],
    ['Ctrl+Alt+- lowers the heading', { key: '-', ctrl: true, alt: true }, ['headingDown'], false],
    ['Ctrl+Alt+= raises the heading', { key: '=', ctrl: true, alt: true }, ['headingUp'], false],
    ['Ctrl+Tab activates the next tab', { key: 'Tab', ctrl: true }, ['nextTab'], true],
    ['Ctrl+Shift+Tab activates the previous tab', { key: 'Tab', ctrl: true, shift: true }, ['previousTab'], true],
    ['Ctrl+PageDown activates the next tab', { key: 'PageDown', ctrl: true }, ['nextTab'], true],
    ['Ctrl+PageUp activates the previous tab', { key: 'PageUp', ctrl: true }, ['previousTab'], true],
    ['Ctrl+\\ toggles the side bar', { key: '\\', ctrl: true }, ['toggleSidebar'], false],
    ['F8 toggles focus mode', { key: 'F8' }, ['toggleFocusMode'], false],
    ['F9 toggles typewriter mode', { key: 'F9' }, ['toggleTypewriterMode'], false],
    ['Ctrl with "+" from the keypad zooms in', { key: '+', ctrl: true }, ['zoomIn'], true],
    ['Ctrl+Shift+= (a "+" typed with Shift) zooms in', { key: '+', ctrl: true, shift: true }, ['zoomIn'], true],
    ['Ctrl+F opens find', { key: 'f', ctrl: true }, ['find'], true],
    ['Ctrl+H opens replace', { key: 'h', ctrl: true }, ['replace'], true],
    ['Ctrl+Shift+P exports to PDF', { key: 'P', ctrl: true, shift: true }, ['exportPdf'], true],
    ['Ctrl+Shift+H exports to HTML', { key: 'H', ctrl: true, shift: true }, ['exportHtml'], true],
  ])('%s', (_, keys, ran, suppressed) => {
    expect(press(keys)).toEqual({ ran, prevented: true, stopped: suppressed });
  });

  it.each<[string, Press, ActionName[], boolean]>([
    ['Ctrl+Shift+[ arrives as "{" on a US keyboard and makes an ordered list', { key: '{', code: 'BracketLeft', ctrl: true, shift: true }, ['orderedList'], false],
    ['Ctrl+Shift+] arrives as "}" and makes a bullet list', { key: '}', code: 'BracketRight', ctrl: true, shift: true }, ['unorderedList'], false],
    ['Ctrl+Shift+- arrives as "_" and zooms out, as the usage guide says', { key: '_', code: 'Minus', ctrl: true, shift: true }, ['zoomOut'], true],
    ['Ctrl+Shift+= arrives as "+" and zooms in', { key: '+', code: 'Equal', ctrl: true, shift: true }, ['zoomIn'], true],
    ['Ctrl+S on a Russian layout arrives as "ы" and saves', { key: 'ы', code: 'KeyS', ctrl: true }, ['saveFile'], false],
    ['Ctrl+Shift+Tab arrives as a left tab and activates the previous tab', { key: 'ISO_Left_Tab', code: 'Tab', ctrl: true, shift: true }, ['previousTab'], true],
    ['Ctrl+Shift+S on a Russian layout arrives as "Ы" and saves under a new name', { key: 'Ы', code: 'KeyS', ctrl: true, shift: true }, ['saveAs'], false],
    ['Ctrl+1 on a French keyboard arrives as "&" and makes a level-1 heading', { key: '&', code: 'Digit1', ctrl: true }, ['heading1'], false],
    ['Ctrl+\\ with a dead or other character on that key toggles the side bar', { key: 'Dead', code: 'Backslash', ctrl: true }, ['toggleSidebar'], false],
    ['Ctrl+Z on a French keyboard (where a US keyboard has W) undoes by its letter', { key: 'z', code: 'KeyW', ctrl: true }, ['undo'], true],
    ['Ctrl+Shift+O, as the usage guide prints it, makes an ordered list', { key: 'O', code: 'KeyO', ctrl: true, shift: true }, ['orderedList'], false],
    ['Ctrl+Shift+U, as the usage guide prints it, makes a bullet list', { key: 'U', code: 'KeyU', ctrl: true, shift: true }, ['unorderedList'], false],
    ['Ctrl+T, as the usage guide prints it, inserts a table', { key: 't', code: 'KeyT', ctrl: true }, ['insertTable'], false],
    ['Ctrl+Shift+L toggles the side bar', { key: 'L', code: 'KeyL', ctrl: true, shift: true }, ['toggleSidebar'], false],
    ['Ctrl+Shift+F toggles focus mode', { key: 'F', code: 'KeyF', ctrl: true, shift: true }, ['toggleFocusMode'], false],
    ['Ctrl+Shift+T reopens the last closed tab', { key: 'T', code: 'KeyT', ctrl: true, shift: true }, ['reopenClosedTab'], true],
  ])('by the key it is typed on: %s', (_, keys, ran, suppressed) => {
    expect(press(keys)).toEqual({ ran, prevented: true, stopped: suppressed });
  });

  it.each<[string, Press]>([
    ['a plain letter', { key: 'n' }],
    ['Ctrl+W on a French keyboard, typed where a US keyboard has Z', { key: 'w', code: 'KeyZ', ctrl: true }],
    ['Ctrl+Shift+1 ("!"): Shift must be up for a heading', { key: '!', code: 'Digit1', ctrl: true, shift: true }],
    ['Ctrl on the bracket key without Shift: the list chords need Shift down', { key: '{', code: 'BracketLeft', ctrl: true }],
    ['Ctrl+Alt+[ on the bracket key', { key: '[', code: 'BracketLeft', ctrl: true, alt: true }],
    ['Ctrl+Alt+N: an extra modifier must be up', { key: 'n', ctrl: true, alt: true }],
    ['Meta+N: Meta is not Ctrl', { key: 'n', meta: true }],
    ['Ctrl+Shift+N', { key: 'N', ctrl: true, shift: true }],
    ['Shift+F8', { key: 'F8', shift: true }],
    ['Ctrl+7: no seventh heading', { key: '7', ctrl: true }],
    ['Ctrl+X is the browser\'s own cut', { key: 'x', ctrl: true }],
  ])('leaves %s alone', (_, keys) => {
    expect(press(keys)).toEqual({ ran: [], prevented: false, stopped: false });
  });
});
