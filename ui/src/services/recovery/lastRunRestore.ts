import type { OpenDocument, TextRange, ViewMode } from '../../stores/editorStore';
import { restoreUnsavedText, type ReadDocument } from './documentRestore';
import type { DocumentRecord, SessionRecord } from './recoveryRecords';

export interface LastRun {
  session: SessionRecord | null;
  /** The unsaved texts found, in any order. */
  unsaved: DocumentRecord[];
}

export interface RestoredRun {
  /** In the last run's tab order; unsaved texts of tabs the run did not list come last. */
  documents: OpenDocument[];
  activeId: string | null;
  viewMode: ViewMode | null;
  carets: Map<string, TextRange>;
  /** Names of the documents whose unsaved text came back. */
  recovered: string[];
  /** Names of the files that changed since their unsaved text was kept (that text is now a document of its own). */
  changedOnDisk: string[];
  /** Paths of the last run's files that could not be opened. */
  missing: string[];
}

/**
 * The last run's tabs, as they can be brought back: each tab with unsaved
 * text takes it back; a tab of a file without unsaved text opens the file as
 * it is now, and is left out (its path noted) when that fails; an untitled
 * tab without unsaved text held nothing and stays closed. Unsaved text of a
 * tab the run did not list (it ended before writing its tabs) comes back too.
 */
export async function restoreLastRun({ session, unsaved }: LastRun, read: ReadDocument): Promise<RestoredRun> {
  const texts = new Map(unsaved.map((record) => [record.id, record]));
  const run: RestoredRun = {
    documents: [],
    activeId: null,
    viewMode: session?.viewMode ?? null,
    carets: new Map(),
    recovered: [],
    changedOnDisk: [],
    missing: [],
  };
  const paths = new Set<string>();

  async function bringBack(text: DocumentRecord): Promise<void> {
    texts.delete(text.id);
    const restored = await restoreUnsavedText(text, read);
    run.documents.push(...restored.documents);
    run.recovered.push(text.name);
    if (restored.changedOnDisk) run.changedOnDisk.push(text.name);
    if (text.path !== '') paths.add(text.path);
  }

  for (const tab of session?.tabs ?? []) {
    if (tab.caret) run.carets.set(tab.id, tab.caret);
    const text = texts.get(tab.id);
    if (text) {
      await bringBack(text);
    } else if (tab.path !== '' && !paths.has(tab.path)) {
      paths.add(tab.path);
      try {
        run.documents.push({ ...(await read(tab.path)), id: tab.id });
      } catch {
        run.missing.push(tab.path);
      }
    }
  }
  for (const text of [...texts.values()]) await bringBack(text);

  const ids = run.documents.map((document) => document.id);
  run.activeId = session?.activeId && ids.includes(session.activeId) ? session.activeId : (ids.at(-1) ?? null);
  return run;
}
