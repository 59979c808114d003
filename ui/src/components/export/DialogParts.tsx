import type { ReactNode } from 'react';
import { Button } from '../Button';

export function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="dialog-field">
      <div className="dialog-label">{label}</div>
      {children}
    </div>
  );
}

interface PathFieldProps {
  value: string;
  placeholder: string;
  /** Editable fields report each change; read-only ones are filled by the browse button only. */
  onChange?: (value: string) => void;
  onBrowse: () => void;
  disabled?: boolean;
}

export function PathField({ value, placeholder, onChange, onBrowse, disabled }: PathFieldProps) {
  return (
    <div className="dialog-row">
      <input
        className="dialog-input"
        type="text"
        value={value}
        placeholder={placeholder}
        readOnly={!onChange}
        onChange={onChange && ((event) => onChange(event.target.value))}
      />
      <Button variant="secondary" disabled={disabled} onClick={onBrowse}>
        浏览...
      </Button>
    </div>
  );
}

export function ReadOnlyText({ value }: { value: string }) {
  return <input className="dialog-input" type="text" value={value} readOnly />;
}

interface Choice<T extends string> {
  value: T;
  label: string;
  title?: string;
}

export function ChoiceButtons<T extends string>({ choices, value, onChange }: { choices: Choice<T>[]; value: T; onChange: (value: T) => void }) {
  return (
    <div className="dialog-choices" role="radiogroup">
      {choices.map((choice) => (
        <button
          key={choice.value}
          type="button"
          role="radio"
          aria-checked={choice.value === value}
          title={choice.title}
          className={choice.value === value ? 'dialog-choice dialog-choice-selected' : 'dialog-choice'}
          onClick={() => onChange(choice.value)}
        >
          {choice.label}
        </button>
      ))}
    </div>
  );
}

export function CheckBox({ label, checked, onChange }: { label: string; checked: boolean; onChange: (checked: boolean) => void }) {
  return (
    <label className="dialog-check">
      <input type="checkbox" checked={checked} onChange={(event) => onChange(event.target.checked)} />
      {label}
    </label>
  );
}

export function DialogActions({ children }: { children: ReactNode }) {
  return <div className="dialog-actions">{children}</div>;
}
