import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import 'katex/dist/katex.min.css';
import 'highlight.js/styles/github.css';
import './styles/index.css';
import { App } from './App';
import { createAppServices } from './appServices';
import { nativeAiCommands } from './services/ai/nativeAiCommands';
import { createNativeRecoveryDisk } from './services/recovery/nativeRecoveryDisk';
import {
  closeNativeWindow,
  listenToNative,
  nativeClipboard,
  nativeSearchCommands,
  nativeShellFiles,
  nativeShellFolders,
} from './services/nativeShell';

const services = createAppServices({
  files: nativeShellFiles,
  folders: nativeShellFolders,
  clipboard: nativeClipboard,
  search: nativeSearchCommands,
  ai: nativeAiCommands,
  listen: listenToNative,
  recovery: createNativeRecoveryDisk(),
  closeWindow: closeNativeWindow,
});

// The last run's documents are read while the splash screen shows.
void services.recovery.start();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App services={services} />
  </StrictMode>,
);
