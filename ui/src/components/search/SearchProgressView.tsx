import type { SearchProgress } from '../../services/search/searchTypes';

const PHASE_TEXTS: Record<string, string> = {
  collecting: '🔍 正在收集文件列表...',
  scanning: '📋 开始逐文件搜索...',
  searching: '🔎 正在搜索文件内容...',
  replacing: '✏️ 正在替换文件内容...',
  cancelled: '⚠ 搜索已取消',
};

/** The running call's last progress report: phase, counts, bar, current file and what was found so far. */
export function SearchProgressView({ progress }: { progress: SearchProgress | null }) {
  if (!progress) return <div className="search-status">搜索中...</div>;
  const { phase, files_scanned: scanned, total_files: total, current_file, current_file_path } = progress;
  const percent = total > 0 ? Math.min(100, Math.round((scanned / total) * 100)) : 0;
  return (
    <div className="search-progress" data-phase={phase}>
      <div className="search-progress-line">
        <span className={phase === 'cancelled' ? 'search-phase search-phase-cancelled' : 'search-phase'}>
          {Object.hasOwn(PHASE_TEXTS, phase) ? PHASE_TEXTS[phase] : ''}
        </span>
        <span className="search-progress-count">
          {scanned} / {total > 0 ? total : '?'}
        </span>
      </div>
      {total > 0 && (
        <div className="search-progress-bar" role="progressbar" aria-valuenow={percent} aria-valuemin={0} aria-valuemax={100}>
          <div className="search-progress-fill" style={{ width: `${percent}%` }} />
        </div>
      )}
      {current_file !== '' && (
        <>
          <div className="search-current-file">📄 {current_file}</div>
          <div className="search-current-path" title={current_file_path}>
            {current_file_path}
          </div>
        </>
      )}
      {progress.running_files > 0 && (
        <div className="search-running">
          已发现 {progress.running_matches} 处匹配， {progress.running_files} 个文件
        </div>
      )}
    </div>
  );
}
