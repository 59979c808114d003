import { createContext, useContext } from 'react';
import type { AppServices } from '../appServices';
import type { ActionName } from '../actions/types';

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
