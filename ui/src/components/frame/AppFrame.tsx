import { useEffect } from 'react';
import { startAutoSave } from '../../actions/autoSave';
import { CLOSE_REQUESTED, saveAndCloseWindow } from '../../actions/windowClose';
import { KEY_BINDINGS } from '../../actions/keyBindings';
import { createKeyHandler } from '../../actions/keyHandler';
import { followOutline } from '../../actions/outlineFollower';
import { useAiStore } from '../../stores/aiStore';
import { useEditorStore } from '../../stores/editorStore';
import { useFrameStore } from '../../stores/frameStore';
import { useSettingsStore } from '../../stores/settingsStore';
import { AiPanel } from '../ai/AiPanel';
import { useAppServices, useSearchStore } from '../AppServicesContext';
import { EditorArea } from '../editor/EditorArea';
import { ExportDialogs } from '../export/ExportDialogs';
import { OfficeDropZone } from '../export/OfficeDropZone';
import { FindReplacePanel } from '../find/FindReplacePanel';
import { AboutView } from '../help/AboutView';
import { HelpView } from '../help/HelpView';
import { PreferencesDialog } from '../preferences/PreferencesDialog';
import { QuickOpen } from '../quickopen/QuickOpen';
import { followRenderedLinks } from '../renderedLinks';
import { SearchInFiles } from '../search/SearchInFiles';
import { Sidebar } from '../sidebar/Sidebar';
import { ToastContainer } from '../ToastContainer';
import { StatusBar } from './StatusBar';
import { TitleBar } from './TitleBar';
import { Toolbar } from './Toolbar';

export const OPEN_FILE_FROM_ARGS = 'open-file-from-args';

/**
 * The window's frame for the rest of the run. While it exists it owns the
 * window's keys, the auto-save timer, the hand-over of a file named on the
 * command line and the saving before the window closes.
 */
export function AppFrame() {
  const { actions, documents, listen, closeWindow, recovery, watchOpenFiles } = useAppServices();
  const focusMode = useEditorStore((state) => state.focusMode);
  const sidebarVisible = useEditorStore((state) => state.sidebarVisible);
  const helpVisible = useFrameStore((state) => state.helpVisible);
  const aboutVisible = useFrameStore((state) => state.aboutVisible);
  const searchVisible = useSearchStore((state) => state.panelVisible);
  const findPanel = useFrameStore((state) => state.findPanel);
  const hasDocument = useEditorStore((state) => state.activeFileId !== null);
  const aiVisible = useAiStore((state) => state.panelVisible);
  const { setHelpVisible, setAboutVisible, setFindPanel } = useFrameStore.getState();

  useEffect(() => {
    const onKeyDown = createKeyHandler(KEY_BINDINGS, actions.run);
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [actions]);

  useEffect(
    () => startAutoSave({ editor: useEditorStore, settings: useSettingsStore, documents }),
    [documents],
  );

  useEffect(() => watchOpenFiles(), [watchOpenFiles]);

  useEffect(() => followRenderedLinks(document, (path) => void documents.openFileByPath(path)), [documents]);

  useEffect(() => followOutline(useEditorStore), []);

  useEffect(
    () =>
      listen(OPEN_FILE_FROM_ARGS, (payload) => {
        // After the last run's tabs: the file joins them and is the active one.
        if (typeof payload === 'string' && payload !== '')
          void recovery.whenRestored().then(() => documents.openFileByPath(payload));
      }),
    [listen, documents, recovery],
  );

  useEffect(
    () =>
      listen(CLOSE_REQUESTED, () => {
        void saveAndCloseWindow({ settings: useSettingsStore, documents, recovery, closeWindow });
      }),
    [listen, documents, recovery, closeWindow],
  );

  return (
    <div className="app-frame">
      <TitleBar />
      {!focusMode && <Toolbar />}
      <div className="main-row">
        {sidebarVisible && !focusMode && <Sidebar />}
        <OfficeDropZone>
          <EditorArea />
        </OfficeDropZone>
        {aiVisible && !focusMode && <AiPanel />}
      </div>
      {searchVisible && !focusMode && <SearchInFiles />}
      {!focusMode && <StatusBar />}
      <ExportDialogs />
      <PreferencesDialog />
      <QuickOpen />
      {findPanel && hasDocument && <FindReplacePanel showReplace={findPanel === 'replace'} onClose={() => setFindPanel(null)} />}
      <ToastContainer />
      {helpVisible && <HelpView onClose={() => setHelpVisible(false)} />}
      {aboutVisible && <AboutView onClose={() => setAboutVisible(false)} />}
    </div>
  );
}
