import { afterEach, describe, expect, it } from 'vitest';
import { runOfficeTask } from '../services/officeTask';
import { installFakeOffice, type FakeOffice } from '../testing/fakeOffice';
import { createOfficeStore, OFFICE_OPERATIONS } from './officeStore';

let office: FakeOffice | undefined;
afterEach(() => {
  office?.remove();
  office = undefined;
});

describe('OfficeStore', () => {
  it.each([
    ['available', { version: '1.4.0' }, { available: true, version: '1.4.0' }, 2],
    ['missing', { available: false }, { available: false, version: null }, 1],
  ])('checks availability, and asks for the version only when the tool is %s', async (_, options, state, calls) => {
    office = installFakeOffice(options);
    const store = createOfficeStore();
    expect(store.getState().available).toBeNull();
    await store.getState().checkAvailability();
    expect(store.getState()).toMatchObject(state);
    expect(office.calls.filter(({ command }) => command === 'office_health_check')).toHaveLength(calls);
  });

  it('tracks one operation: a label starts it, progress resets at both ends, an error ends it', () => {
    const store = createOfficeStore();
    const { setProcessing, setProgress, setError } = store.getState();
    setError('old failure');
    setProcessing(OFFICE_OPERATIONS.exportWord);
    expect(store.getState()).toMatchObject({ isProcessing: true, currentOperation: 'Exporting to Word...', progress: 0, lastError: null });
    setProgress(40);
    expect(store.getState().progress).toBe(40);
    setProcessing(null);
    expect(store.getState()).toMatchObject({ isProcessing: false, currentOperation: null, progress: 0 });
    setProcessing(OFFICE_OPERATIONS.importPpt);
    setProgress(10);
    setError('broken file');
    expect(store.getState()).toMatchObject({ isProcessing: false, currentOperation: null, progress: 0, lastError: 'broken file' });
  });
});

describe('runOfficeTask', () => {
  it('shows the label while the task runs and clears it after', async () => {
    const store = createOfficeStore();
    let seen: string | null = null;
    const value = await runOfficeTask('Importing Excel...', async () => {
      seen = store.getState().currentOperation;
      return '| a |';
    }, store);
    expect(value).toBe('| a |');
    expect(seen).toBe('Importing Excel...');
    expect(store.getState()).toMatchObject({ isProcessing: false, currentOperation: null });
  });

  it.each([
    ['an error', new Error('OfficeCLI error: bad file'), 'OfficeCLI error: bad file'],
    ['anything else', 'plain text', 'Unknown error'],
  ])('keeps the message of %s and passes the failure on', async (_, thrown, kept) => {
    const store = createOfficeStore();
    await expect(runOfficeTask('Importing PPT...', () => Promise.reject(thrown), store)).rejects.toBe(thrown);
    expect(store.getState()).toMatchObject({ isProcessing: false, lastError: kept });
  });
});
