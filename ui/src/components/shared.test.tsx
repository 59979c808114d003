import { act, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../stores/toastStore';
import { Modal } from './Modal';
import { SplashScreen } from './SplashScreen';
import { click, mouseDown, pressKey, renderWithServices } from './testHarness';
import { ToastContainer } from './ToastContainer';

let view: ReturnType<typeof renderWithServices> | undefined;
beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  view?.unmount();
  view = undefined;
  vi.useRealTimers();
});

const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));

describe('SplashScreen', () => {
  it('fills its bar, fades out and reports completion after 3.8 seconds', () => {
    const onComplete = vi.fn();
    view = renderWithServices(<SplashScreen onComplete={onComplete} />);
    const progress = () => Number(view!.query('[role="progressbar"]')!.getAttribute('aria-valuenow'));
    expect(view.text('.splash-name')).toBe('Inkpress');
    expect(view.text('.splash-version')).toBe('v1.0.0');

    const seen: number[] = [];
    for (let tick = 0; tick < 9; tick += 1) {
      advance(300);
      seen.push(progress());
    }
    expect(seen).toEqual([...seen].sort((a, b) => a - b));
    expect(Math.max(...seen)).toBeLessThanOrEqual(90);

    advance(300);
    expect(progress()).toBe(100);
    advance(299);
    expect(view.query('.splash-fading')).toBeNull();
    advance(1);
    expect(view.query('.splash-fading')).not.toBeNull();
    advance(499);
    expect(onComplete).not.toHaveBeenCalled();
    advance(1);
    expect(onComplete).toHaveBeenCalledTimes(1);
  });

  it('holds the bar at 90 however the random steps fall', () => {
    vi.spyOn(Math, 'random').mockReturnValue(0.99);
    view = renderWithServices(<SplashScreen onComplete={() => {}} />);
    advance(2700);
    expect(view.query('[role="progressbar"]')!.getAttribute('aria-valuenow')).toBe('90');
    vi.mocked(Math.random).mockRestore();
  });
});

describe('Modal', () => {
  function Harness({ title }: { title?: string }) {
    const [open, setOpen] = useState(true);
    return (
      <Modal isOpen={open} onClose={() => setOpen(false)} title={title} size="lg">
        <p className="inside">content</p>
      </Modal>
    );
  }

  it.each([
    { how: 'Escape', close: () => pressKey({ key: 'Escape' }, window) },
    { how: 'a press on the dimmed area', close: () => mouseDown(document.querySelector('.modal-backdrop')!) },
    { how: 'the "×" button', close: () => click(document.querySelector('.modal-close')!) },
  ])('closes by $how', ({ close }) => {
    view = renderWithServices(<Harness title="导出" />);
    expect(view.text('.modal-title')).toBe('导出');
    expect(view.query('.modal-box.modal-lg')).not.toBeNull();
    close();
    expect(view.query('.modal-backdrop')).toBeNull();
  });

  it.each([
    { fields: <><button className="first">go</button><input className="second" /></>, focused: '.second', what: 'its first field, past a button' },
    { fields: <><input disabled /><select className="first"><option>a</option></select></>, focused: '.first', what: 'a select when the input is disabled' },
    { fields: <><p>text</p><button className="first">OK</button></>, focused: '.first', what: 'its first button when it has no field' },
    { fields: <p>text</p>, focused: '.modal-box', what: 'the dialog itself when nothing in it takes the focus' },
  ])('opens with the focus on $what, and gives it back when it closes', ({ fields, focused }) => {
    function Opener() {
      const [open, setOpen] = useState(false);
      return (
        <>
          <button className="opener" onClick={() => setOpen(true)}>open</button>
          <Modal isOpen={open} onClose={() => setOpen(false)} title="对话框">
            {fields}
          </Modal>
        </>
      );
    }
    view = renderWithServices(<Opener />);
    const opener = view.query<HTMLButtonElement>('.opener')!;
    opener.focus();
    click(opener);
    expect(document.activeElement).toBe(view.query(focused));
    pressKey({ key: 'Escape' }, window);
    expect(document.activeElement).toBe(opener);
  });

  it('stays open on a press inside, and shows no header without a title', () => {
    view = renderWithServices(<Harness />);
    mouseDown(view.query('.inside')!);
    expect(view.query('.modal-backdrop')).not.toBeNull();
    expect(view.query('.modal-header')).toBeNull();
  });
});

describe('ToastContainer', () => {
  it('shows each toast with its mark as an alert until its time is up or it is closed', () => {
    view = renderWithServices(<ToastContainer />);
    act(() => {
      useToastStore.getState().addToast('文件 "a.md" 已保存', 'success');
      useToastStore.getState().addToast('保存文件失败', 'error', 0);
      useToastStore.getState().addToast('提示');
      useToastStore.getState().addToast('注意', 'warning');
    });
    const shown = () => [...document.querySelectorAll('[role="alert"]')].map((toast) => `${toast.className}|${toast.textContent}`);
    expect(shown()).toEqual([
      'toast toast-success|✓文件 "a.md" 已保存✕',
      'toast toast-error|✕保存文件失败✕',
      'toast toast-info|ℹ提示✕',
      'toast toast-warning|⚠注意✕',
    ]);

    advance(3000);
    expect(shown()).toEqual(['toast toast-error|✕保存文件失败✕']);
    const close = document.querySelector('[role="alert"] button')!;
    expect(close.getAttribute('aria-label')).toBe('关闭');
    click(close);
    expect(shown()).toEqual([]);
  });
});
