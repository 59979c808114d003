import { PRODUCT_NAME } from '../product';

export function WelcomeScreen() {
  return (
    <div className="welcome">
      <div className="welcome-title">欢迎使用 {PRODUCT_NAME}</div>
      <div className="welcome-hint">按 Ctrl+N 创建新文件，或 Ctrl+O 打开现有文件</div>
    </div>
  );
}
