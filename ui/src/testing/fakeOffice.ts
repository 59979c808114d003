// For tests: the native Office commands as the interface sees them, on the
// fake bridge. Exports keep what they were given under their output path, so
// importing that path again gives it back; progress events come before the
// answer, as the native exports send them.
import { installFakeBridgeWorld, type FakeBridgeWorld } from '../services/native/fakeBridgeWorld';
import type { ExportProgress, OfficeResult, SlideEntry } from '../services/officeService';

export const TOOL_MISSING = "OfficeCLI binary not found. Expected at: '/opt/inkpress/native/binaries/officecli'";

type Handler = (args: Record<string, unknown>) => unknown;

export interface FakeOfficeOptions {
  /** False: every Office command is rejected as when the tool is missing. */
  available?: boolean;
  version?: string;
  /** Markdown answered for importing each path. */
  documents?: Record<string, string>;
  /** The slides answered for any document's outline (none by default). */
  slides?: SlideEntry[];
  /** Progress events each export sends. */
  progressSteps?: number;
  /** Other commands (html_to_pdf, ...) or replacements of the Office ones. */
  handlers?: Record<string, Handler>;
}

export interface FakeOffice {
  bridge: FakeBridgeWorld;
  /** Command names and arguments, in call order. */
  readonly calls: { command: string; args: Record<string, unknown> }[];
  readonly documents: Map<string, string>;
  /** Holds every later call until `release`. */
  hold(): void;
  release(): void;
  remove(): void;
}

const answered = (content: string): OfficeResult => ({ success: true, content, error: null, error_code: null });

export function installFakeOffice(options: FakeOfficeOptions = {}): FakeOffice {
  const { available = true, version = '1.0.3', progressSteps = 2 } = options;
  const documents = new Map(Object.entries(options.documents ?? {}));
  let held: (() => void)[] | null = null;

  const exporting =
    (exportType: ExportProgress['exportType']): Handler =>
    (args) => {
      for (let current = 1; current <= progressSteps; current += 1) {
        const progress: ExportProgress = { current, total: progressSteps, progress: Math.trunc((current / progressSteps) * 100), exportType };
        bridge.emit('office-export-progress', progress);
      }
      documents.set(String(args.outputPath), String(args.content));
      return answered(String(args.outputPath));
    };
  const importing = (): Handler => (args) => {
    const content = documents.get(String(args.filePath));
    if (content === undefined) throw `OfficeCLI view error: cannot open '${String(args.filePath)}'`;
    return answered(content);
  };

  const office: Record<string, Handler> = {
    office_health_check: () => ({ available: true, version, error: null }),
    office_export_word: exporting('word'),
    office_export_excel: exporting('excel'),
    office_export_ppt: exporting('ppt'),
    office_import_word: importing(),
    office_import_excel: importing(),
    office_import_ppt: importing(),
    office_slide_outline: () => options.slides ?? [],
  };
  const handlers: Record<string, Handler> = { 'shell:listen': () => null, ...office, ...options.handlers };

  const bridge = installFakeBridgeWorld(async (command, args) => {
    if (held) await new Promise<void>((resolve) => held!.push(resolve));
    if (!available && command in office) throw TOOL_MISSING;
    const handler = handlers[command];
    if (!handler) throw `Command ${command} not found`;
    return handler(args);
  });

  return {
    bridge,
    get calls() {
      return bridge.calls.map(({ command, args }) => ({ command, args }));
    },
    documents,
    hold: () => {
      held = [];
    },
    release: () => {
      const waiting = held ?? [];
      held = null;
      waiting.forEach((resume) => resume());
    },
    remove: () => bridge.remove(),
  };
}
