import { useState } from 'react';
import { FileExplorer } from './FileExplorer';
import { OutlinePanel } from './OutlinePanel';
import { RecentFilesList } from './RecentFilesList';

type SidebarTab = 'outline' | 'files' | 'recent';

const TABS: { tab: SidebarTab; icon: string; label: string }[] = [
  { tab: 'outline', icon: '📋', label: '大纲' },
  { tab: 'files', icon: '📁', label: '文件' },
  { tab: 'recent', icon: '🕐', label: '最近' },
];

/**
 * The column at the left of the editor. Each time it is shown it starts on
 * the outline, and a panel exists only while its tab is chosen.
 */
export function Sidebar() {
  const [tab, setTab] = useState<SidebarTab>('outline');
  return (
    <aside className="sidebar" aria-label="侧边栏">
      <div className="sidebar-tabs">
        {TABS.map((entry) => (
          <button
            key={entry.tab}
            type="button"
            className={`sidebar-tab${entry.tab === tab ? ' sidebar-tab-chosen' : ''}`}
            aria-pressed={entry.tab === tab}
            onClick={() => setTab(entry.tab)}
          >
            <span aria-hidden="true">{entry.icon}</span>
            <span>{entry.label}</span>
          </button>
        ))}
      </div>
      <div className="sidebar-panel">
        {tab === 'outline' && <OutlinePanel />}
        {tab === 'files' && <FileExplorer />}
        {tab === 'recent' && <RecentFilesList />}
      </div>
    </aside>
  );
}
