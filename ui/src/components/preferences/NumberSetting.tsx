import { useEffect, useId, useState } from 'react';

interface NumberSettingProps {
  label: string;
  value: number;
  min: number;
  max: number;
  step: number;
  /** Shown after the field ("px", "秒"). */
  unit?: string;
  onChange: (value: number) => void;
}

/**
 * A number typed in a field, taken as soon as it is one within the bounds;
 * what is typed on the way ("1" towards "14") stays in the field without
 * being taken, and leaving the field shows the value in force again.
 */
export function NumberSetting({ label, value, min, max, step, unit, onChange }: NumberSettingProps) {
  const id = useId();
  const [draft, setDraft] = useState(String(value));
  useEffect(() => setDraft(String(value)), [value]);
  return (
    <div className="preferences-row">
      <label className="preferences-label" htmlFor={id}>
        {label}
      </label>
      <span className="preferences-control">
        <input
          id={id}
          className="dialog-input preferences-number"
          type="number"
          min={min}
          max={max}
          step={step}
          value={draft}
          onChange={(event) => {
            setDraft(event.target.value);
            const typed = Number(event.target.value);
            if (event.target.value.trim() !== '' && Number.isFinite(typed) && typed >= min && typed <= max) onChange(typed);
          }}
          onBlur={() => setDraft(String(value))}
        />
        {unit && <span className="preferences-unit">{unit}</span>}
      </span>
    </div>
  );
}
