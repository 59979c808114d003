import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import 'katex/dist/katex.min.css';
import 'highlight.js/styles/github.css';
import './styles/index.css';
import { App } from './App';
import { createAppServices } from './appServices';
import { listenToNative, nativeShellFiles } from './services/nativeShell';

const services = createAppServices(nativeShellFiles, listenToNative);

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App services={services} />
  </StrictMode>,
);
