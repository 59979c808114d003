import { useEffect, useLayoutEffect, useRef } from 'react';
import { followDocumentText } from '../../../actions/editing/followDocument';
import { useEditorStore } from '../../../stores/editorStore';
import { useLiveTextStore } from '../../../stores/liveTextStore';
import { useSettingsStore } from '../../../stores/settingsStore';
import { useAppServices } from '../../AppServicesContext';
import { createSourceView, type SourceView, type SourceViewSettings } from './sourceView';

interface SourceEditorProps {
  documentId: string;
  name: string;
}

function useSourceViewSettings(label: string): SourceViewSettings {
  const zoom = useEditorStore((state) => state.zoom);
  const fontFamily = useSettingsStore((state) => state.editor.fontFamily);
  const fontSize = useSettingsStore((state) => state.editor.fontSize);
  const lineHeight = useSettingsStore((state) => state.editor.lineHeight);
  const spellCheck = useSettingsStore((state) => state.editor.spellCheck);
  const showLineNumbers = useSettingsStore((state) => state.editor.showLineNumbers);
  return { label, fontFamily, fontSize, lineHeight, spellCheck, showLineNumbers, zoom };
}

/**
 * The source field of one document, made anew for each document. Typing
 * reaches the document through the editing commands' pause; a change of the
 * document from elsewhere (a command, undo, replace) is shown here.
 */
export function SourceEditor({ documentId: id, name }: SourceEditorProps) {
  const { commands } = useAppServices();
  const settings = useSourceViewSettings(name);
  const hostRef = useRef<HTMLDivElement>(null);
  const viewRef = useRef<SourceView | null>(null);
  const settingsRef = useRef(settings);
  settingsRef.current = settings;

  useLayoutEffect(() => {
    const editor = useEditorStore;
    const live = useLiveTextStore.getState();
    const sourceView = createSourceView(hostRef.current!, {
      text: editor.getState().files.find((file) => file.id === id)?.content ?? '',
      settings: settingsRef.current,
      tabSize: () => useSettingsStore.getState().editor.tabSize,
      events: {
        typed: (read, caretBefore) => commands.typed(id, read, caretBefore),
        textChanged: live.changed,
        selectionChanged: (range, selectedText) => editor.getState().setSelection(range, selectedText),
        blurred: () => commands.typing.flush(),
      },
    });
    viewRef.current = sourceView;
    const field = sourceView.field(id);
    const detach = commands.attachSourceField(field);
    live.setLive({ text: field.text, length: () => sourceView.view.state.doc.length, lineColumn: field.lineColumn });

    const stopFollowing = followDocumentText(editor, commands.typing, field);

    const { from, to } = sourceView.view.state.selection.main;
    editor.getState().setSelection({ start: from, end: to }, '');
    sourceView.view.focus();

    return () => {
      // What was typed here reaches its document before the field goes.
      commands.typing.flush();
      stopFollowing();
      detach();
      if (useLiveTextStore.getState().live?.text === field.text) useLiveTextStore.getState().setLive(null);
      sourceView.destroy();
      viewRef.current = null;
    };
  }, [commands, id]);

  const { label, fontFamily, fontSize, lineHeight, spellCheck, showLineNumbers, zoom } = settings;
  useEffect(() => {
    viewRef.current?.configure({ label, fontFamily, fontSize, lineHeight, spellCheck, showLineNumbers, zoom });
  }, [label, fontFamily, fontSize, lineHeight, spellCheck, showLineNumbers, zoom]);

  return (
    <div className="source-view" data-testid="source-view">
      <div ref={hostRef} className="source-host" />
    </div>
  );
}
