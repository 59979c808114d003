// Loads interface modules into Node for benchmarks: Vite compiles the
// TypeScript sources; their libraries load as plain Node modules.
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const uiDir = resolve(dirname(fileURLToPath(import.meta.url)), '../../ui');
const requireFromUi = createRequire(resolve(uiDir, 'package.json'));

/** The modules at the given paths ("/src/..." or package names), in order. */
export async function loadFromUi(...paths) {
  const vite = await import(pathToFileURL(requireFromUi.resolve('vite')).href);
  const server = await vite.createServer({
    root: uiDir,
    configFile: false,
    logLevel: 'error',
    appType: 'custom',
    server: { middlewareMode: true, hmr: false, ws: false },
  });
  try {
    const modules = [];
    for (const path of paths) modules.push(await server.ssrLoadModule(path));
    return modules;
  } finally {
    await server.close();
  }
}
