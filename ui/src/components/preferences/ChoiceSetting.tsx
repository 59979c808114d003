import { useId } from 'react';

interface ChoiceSettingProps<T extends string> {
  label: string;
  value: T;
  choices: readonly { value: T; label: string }[];
  onChange: (value: T) => void;
}

export function ChoiceSetting<T extends string>({ label, value, choices, onChange }: ChoiceSettingProps<T>) {
  const id = useId();
  return (
    <div className="preferences-row">
      <label className="preferences-label" htmlFor={id}>
        {label}
      </label>
      <span className="preferences-control">
        <select id={id} className="dialog-input" value={value} onChange={(event) => onChange(event.target.value as T)}>
          {choices.map((choice) => (
            <option key={choice.value} value={choice.value}>
              {choice.label}
            </option>
          ))}
        </select>
      </span>
    </div>
  );
}

interface SwitchSettingProps {
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}

export function SwitchSetting({ label, checked, onChange }: SwitchSettingProps) {
  const id = useId();
  return (
    <div className="preferences-row">
      <label className="preferences-label" htmlFor={id}>
        {label}
      </label>
      <span className="preferences-control">
        <input id={id} type="checkbox" checked={checked} onChange={(event) => onChange(event.target.checked)} />
      </span>
    </div>
  );
}
