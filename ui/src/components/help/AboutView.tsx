import { PRODUCT_NAME, PRODUCT_VERSION } from '../product';

interface AboutViewProps {
  onClose: () => void;
}

export function AboutView({ onClose }: AboutViewProps) {
  return (
    <div className="full-view about-view" role="region" aria-label={`关于 ${PRODUCT_NAME}`}>
      <button type="button" className="full-view-close about-close" title="关闭" onClick={onClose}>
        ✕
      </button>
      <div className="about-content">
        <div className="about-badge">{PRODUCT_NAME[0]}</div>
        <div className="about-name">{PRODUCT_NAME}</div>
        <div className="about-version">版本 {PRODUCT_VERSION}</div>
        <div className="about-tagline">一款轻量、现代、高性能的 Markdown 编辑器</div>
        <div className="about-links">
          {/* Neither link leads anywhere yet. */}
          <span className="about-link">官网</span>
          <span className="about-link">反馈问题</span>
        </div>
      </div>
    </div>
  );
}
