import react from '@vitejs/plugin-react';
import { defineConfig, type Plugin } from 'vitest/config';

/**
 * The web view loads KaTeX's woff2 fonts and never its woff or ttf fallbacks,
 * so those are dropped from KaTeX's style sheet before Vite copies its fonts.
 */
function katexWoff2Only(): Plugin {
  return {
    name: 'inkpress:katex-woff2-only',
    enforce: 'pre',
    transform(code, id) {
      if (!/katex(\.min)?\.css($|\?)/.test(id)) return null;
      return code.replace(/,\s*url\([^)]*\.(?:woff|ttf)\)\s*format\("(?:woff|truetype)"\)/g, '');
    },
  };
}

export default defineConfig({
  // Relative asset paths: the native program serves the built files from its own scheme.
  base: './',
  plugins: [react(), katexWoff2Only()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    // One bundle for the program, holding every highlight.js language; a large file is expected. What is
    // imported only when needed (Mermaid, for documents with diagrams) stays in chunks of its own.
    chunkSizeWarningLimit: 4096,
  },
  // The split preview's renderer runs in a module worker, built as a bundle of its own.
  worker: { format: 'es' },
  test: {
    environment: 'jsdom',
    // The style sheets exports carry are read as text (?raw), also in tests.
    css: { include: [/katex\.min\.css/, /highlight\.js\/styles/, /styles\/(callouts|diagrams)\.css/] },
    include: ['src/**/*.test.{ts,tsx}'],
  },
});
