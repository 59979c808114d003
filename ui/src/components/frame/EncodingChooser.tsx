import { useState } from 'react';
import { UTF_8_ENCODING } from '../../services/documentService';
import type { OpenDocument } from '../../stores/editorStore';
import { useAppServices } from '../AppServicesContext';
import { Button } from '../Button';
import { DialogActions, Field } from '../export/DialogParts';
import { Modal } from '../Modal';

/** The encodings offered, by the core's names for them; any other name ICU knows works as well. */
export const ENCODING_CHOICES: readonly { name: string; label: string }[] = [
  { name: UTF_8_ENCODING, label: 'UTF-8' },
  { name: 'ISO-8859-1', label: '西欧语言 (ISO-8859-1, Latin-1)' },
  { name: 'windows-1252', label: '西欧语言 (Windows-1252)' },
  { name: 'GB18030', label: '简体中文 (GB18030)' },
  { name: 'GBK', label: '简体中文 (GBK)' },
  { name: 'Big5', label: '繁体中文 (Big5)' },
  { name: 'Shift_JIS', label: '日文 (Shift-JIS)' },
  { name: 'EUC-JP', label: '日文 (EUC-JP)' },
  { name: 'EUC-KR', label: '韩文 (EUC-KR)' },
  { name: 'windows-1251', label: '西里尔文 (Windows-1251)' },
];

export const ENCODING_DIALOG_TITLE = '以其他编码重新打开';
export const REOPEN_LABEL = '重新打开';

/** Reads the document's file again in the encoding chosen; it is saved back in that encoding. */
export function EncodingChooser({ document, onClose }: { document: OpenDocument; onClose: () => void }) {
  const { documents } = useAppServices();
  const [encoding, setEncoding] = useState(document.fileFormat?.encoding ?? ENCODING_CHOICES[document.fileFormat?.notUtf8 ? 1 : 0].name);
  const known = ENCODING_CHOICES.some((choice) => choice.name === encoding);
  const reopen = async () => {
    if (await documents.reopenInEncoding(document.id, encoding)) onClose();
  };
  return (
    <Modal isOpen onClose={onClose} title={ENCODING_DIALOG_TITLE} size="sm">
      <Field label="编码">
        <select className="dialog-input" value={encoding} onChange={(event) => setEncoding(event.target.value)}>
          {!known && <option value={encoding}>{encoding}</option>}
          {ENCODING_CHOICES.map((choice) => (
            <option key={choice.name} value={choice.name}>
              {choice.label}
            </option>
          ))}
        </select>
      </Field>
      <p className="dialog-note">
        {document.path ? '按所选编码重新读取文件，保存时也写回这种编码。' : '此文档还没有保存为文件，无法重新打开。'}
      </p>
      <DialogActions>
        <Button variant="secondary" onClick={onClose}>
          取消
        </Button>
        <Button variant="primary" disabled={!document.path} onClick={() => void reopen()}>
          {REOPEN_LABEL}
        </Button>
      </DialogActions>
    </Modal>
  );
}
