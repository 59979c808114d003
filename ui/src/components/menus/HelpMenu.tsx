import type { RefObject } from 'react';
import { SHORTCUTS } from '../../actions/shortcuts';
import { useRunAction } from '../AppServicesContext';
import { PRODUCT_NAME } from '../product';
import { DropdownMenu, MenuItem, MenuSeparator, NARROW_MENU_WIDTH } from './DropdownMenu';

interface HelpMenuProps {
  anchorRef: RefObject<HTMLElement | null>;
  onClose: () => void;
}

export function HelpMenu({ anchorRef, onClose }: HelpMenuProps) {
  const run = useRunAction();
  return (
    <DropdownMenu anchorRef={anchorRef} onClose={onClose} label="帮助" width={NARROW_MENU_WIDTH}>
      <MenuItem label="使用说明" onSelect={() => run('showHelp')} />
      <MenuItem label="偏好设置" chord={SHORTCUTS.PREFERENCES} onSelect={() => run('showPreferences')} />
      <MenuSeparator />
      <MenuItem label={`关于 ${PRODUCT_NAME}`} onSelect={() => run('showAbout')} />
    </DropdownMenu>
  );
}
