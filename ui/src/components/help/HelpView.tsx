import { MarkdownPreview } from '../MarkdownPreview';
import { USAGE_GUIDE } from './usageGuide';

interface HelpViewProps {
  onClose: () => void;
}

/** The usage guide over the whole window, open until its close button is used. */
export function HelpView({ onClose }: HelpViewProps) {
  return (
    <div className="full-view help-view" role="region" aria-label="使用说明">
      <div className="help-header">
        <span className="help-title">使用说明</span>
        <button type="button" className="full-view-close" title="关闭" onClick={onClose}>
          ✕
        </button>
      </div>
      <div className="help-scroll">
        <MarkdownPreview content={USAGE_GUIDE} className="help-body" />
      </div>
    </div>
  );
}
