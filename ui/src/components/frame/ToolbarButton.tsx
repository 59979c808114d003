import { forwardRef, type ReactNode } from 'react';

interface ToolbarButtonProps {
  title: string;
  onPress: () => void;
  icon?: string;
  disabled?: boolean;
  /** Highlighted: a shown panel, an open menu. */
  active?: boolean;
  /** Accent-filled: the current mode, a shown AI panel. */
  filled?: boolean;
  children?: ReactNode;
}

/** A tool-bar button. Pressing it never takes the focus from the editor. */
export const ToolbarButton = forwardRef<HTMLButtonElement, ToolbarButtonProps>(function ToolbarButton(
  { title, onPress, icon, disabled = false, active = false, filled = false, children },
  ref,
) {
  const classes = ['toolbar-button', active && 'toolbar-button-active', filled && 'toolbar-button-filled'];
  return (
    <button
      ref={ref}
      type="button"
      className={classes.filter(Boolean).join(' ')}
      title={title}
      disabled={disabled}
      aria-pressed={filled || active || undefined}
      onMouseDown={(event) => event.preventDefault()}
      onClick={onPress}
    >
      {icon && <span className="toolbar-icon" aria-hidden="true">{icon}</span>}
      {children}
    </button>
  );
});
