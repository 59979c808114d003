import type { StoreApi } from 'zustand';
import { useOfficeStore, type OfficeStore } from '../stores/officeStore';

/**
 * Runs one Office operation under its label: the store shows it as running
 * until it ends, and keeps the message of a failure, which still reaches the
 * caller to report.
 */
export async function runOfficeTask<T>(
  operation: string,
  task: () => Promise<T>,
  store: StoreApi<OfficeStore> = useOfficeStore,
): Promise<T> {
  store.getState().setProcessing(operation);
  try {
    const value = await task();
    store.getState().setProcessing(null);
    return value;
  } catch (error) {
    store.getState().setError(error instanceof Error ? error.message : 'Unknown error');
    throw error;
  }
}
