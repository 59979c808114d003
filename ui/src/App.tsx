import { useEffect, useState } from 'react';
import type { AppServices } from './appServices';
import { AppServicesContext } from './components/AppServicesContext';
import { AppFrame } from './components/frame/AppFrame';
import { SplashScreen } from './components/SplashScreen';
import { useFileStore } from './stores/fileStore';
import { useOfficeStore } from './stores/officeStore';
import { useSettingsStore } from './stores/settingsStore';

interface AppProps {
  services: AppServices;
}

/** Starts the start-up tasks without waiting for them, shows the splash screen, then the frame for good. */
export function App({ services }: AppProps) {
  const [started, setStarted] = useState(false);

  useEffect(() => {
    useSettingsStore.getState().initTheme();
    useFileStore.getState().initRecentFiles();
    void useOfficeStore.getState().checkAvailability();
    void services.apiKeys.load();
  }, [services]);

  return (
    <AppServicesContext.Provider value={services}>
      {started ? <AppFrame /> : <SplashScreen onComplete={() => setStarted(true)} />}
    </AppServicesContext.Provider>
  );
}
