import { createContext, useContext, useEffect, useLayoutEffect, useRef, useState, type ReactNode, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { formatChord } from '../../actions/shortcuts';
import { menuPosition, type MenuPlace } from './menuPosition';

/** Width of the narrow menus (help, tabs) that are kept inside the window. */
export const NARROW_MENU_WIDTH = 160;

const CloseMenuContext = createContext<() => void>(() => {});

function portalRoot(): HTMLElement {
  return document.getElementById('portal-root') ?? document.body;
}

interface DropdownMenuProps {
  anchorRef: RefObject<HTMLElement | null>;
  onClose: () => void;
  /** A fixed width keeps the menu inside the window. */
  width?: number;
  className?: string;
  label: string;
  children: ReactNode;
}

/**
 * A menu floating above every panel, below its button. A mouse press outside
 * it (its own button aside, which toggles it) or Escape closes it. Presses
 * inside never take the focus, so the editor keeps its caret and selection.
 */
export function DropdownMenu({ anchorRef, onClose, width, className, label, children }: DropdownMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<MenuPlace | null>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useLayoutEffect(() => {
    const anchor = anchorRef.current;
    if (anchor) setPlace(menuPosition(anchor.getBoundingClientRect(), window.innerWidth, width));
  }, [anchorRef, width]);

  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node;
      if (menuRef.current?.contains(target) || anchorRef.current?.contains(target)) return;
      closeRef.current();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') closeRef.current();
    };
    document.addEventListener('mousedown', onPress, true);
    window.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('mousedown', onPress, true);
      window.removeEventListener('keydown', onKeyDown);
    };
  }, [anchorRef]);

  return createPortal(
    <CloseMenuContext.Provider value={onClose}>
      <div
        ref={menuRef}
        role="menu"
        aria-label={label}
        className={className ? `menu ${className}` : 'menu'}
        style={{ top: place?.top ?? 0, left: place?.left ?? 0, width, visibility: place ? 'visible' : 'hidden' }}
        onMouseDown={(event) => event.preventDefault()}
      >
        {children}
      </div>
    </CloseMenuContext.Provider>,
    portalRoot(),
  );
}

interface MenuItemProps {
  label: string;
  chord?: string;
  disabled?: boolean;
  /** Text after the label in muted colour. */
  note?: string;
  onSelect: () => void;
}

/** An entry that acts when the mouse button goes down, then closes its menu. */
export function MenuItem({ label, chord, disabled = false, note, onSelect }: MenuItemProps) {
  const close = useContext(CloseMenuContext);
  return (
    <div
      role="menuitem"
      aria-disabled={disabled}
      className={disabled ? 'menu-item menu-item-disabled' : 'menu-item'}
      onMouseDown={(event) => {
        event.preventDefault();
        if (disabled || event.button !== 0) return;
        onSelect();
        close();
      }}
    >
      <span className="menu-item-label">
        {label}
        {note && <span className="menu-item-note"> {note}</span>}
      </span>
      {chord && <span className="menu-item-chord">{formatChord(chord)}</span>}
    </div>
  );
}

export function MenuSeparator() {
  return <div role="separator" className="menu-separator" />;
}

export function MenuHeading({ children }: { children: ReactNode }) {
  return <div className="menu-heading">{children}</div>;
}

interface SubMenuProps {
  label: string;
  children: ReactNode;
}

/** An entry with "›" that opens its entries to the right when pressed. */
export function SubMenu({ label, children }: SubMenuProps) {
  const [open, setOpen] = useState(false);
  return (
    <div className="menu-submenu-host">
      <div
        role="menuitem"
        aria-haspopup="menu"
        aria-expanded={open}
        className="menu-item"
        onMouseDown={(event) => {
          event.preventDefault();
          if (event.button === 0) setOpen((value) => !value);
        }}
      >
        <span className="menu-item-label">{label}</span>
        <span className="menu-item-chord">›</span>
      </div>
      {open && (
        <div role="menu" aria-label={label} className="menu menu-submenu">
          {children}
        </div>
      )}
    </div>
  );
}
