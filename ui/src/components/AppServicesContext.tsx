import { createContext, useContext } from 'react';
import { useStore } from 'zustand';
import type { AppServices } from '../appServices';
import type { ActionName } from '../actions/types';
import type { SearchStore } from '../stores/searchStore';

export const AppServicesContext = createContext<AppServices | null>(null);

export function useAppServices(): AppServices {
  const services = useContext(AppServicesContext);
  if (!services) throw new Error('useAppServices needs an AppServicesContext provider above it');
  return services;
}

/** Runs an action by name, the same way whether a button, a menu entry or a key reached it. */
export function useRunAction(): (action: ActionName) => void {
  return useAppServices().actions.run;
}

/** Reads the folder search's store, redrawing when the selected part changes. */
export function useSearchStore<T>(selector: (state: SearchStore) => T): T {
  return useStore(useAppServices().search, selector);
}
