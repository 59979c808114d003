import { useEffect, useRef, useState } from 'react';
import { PRODUCT_NAME, PRODUCT_VERSION } from './product';

export const SPLASH_DURATION_MS = 3000;
const TICK_MS = 300;
const MAX_STEP = 20;
const HOLD_AT = 90;
const PAUSE_AT_FULL_MS = 300;
const FADE_MS = 500;

interface SplashScreenProps {
  onComplete: () => void;
}

/**
 * The start-up screen. Its timing does not depend on what loads meanwhile:
 * the bar creeps up to 90 % at random, is full at 3 s, and the screen fades
 * out and reports completion 0.8 s later.
 */
export function SplashScreen({ onComplete }: SplashScreenProps) {
  const [progress, setProgress] = useState(0);
  const [fading, setFading] = useState(false);
  const completeRef = useRef(onComplete);
  completeRef.current = onComplete;

  useEffect(() => {
    const ticker = setInterval(
      () => setProgress((value) => (value >= HOLD_AT ? value : Math.min(HOLD_AT, value + Math.random() * MAX_STEP))),
      TICK_MS,
    );
    const timers = [
      setTimeout(() => {
        clearInterval(ticker);
        setProgress(100);
      }, SPLASH_DURATION_MS),
      setTimeout(() => setFading(true), SPLASH_DURATION_MS + PAUSE_AT_FULL_MS),
      setTimeout(() => completeRef.current(), SPLASH_DURATION_MS + PAUSE_AT_FULL_MS + FADE_MS),
    ];
    return () => {
      clearInterval(ticker);
      timers.forEach(clearTimeout);
    };
  }, []);

  return (
    <div className={fading ? 'splash splash-fading' : 'splash'} data-testid="splash">
      <div className="splash-logo">
        <div className="splash-ring" />
        <div className="splash-disc">{PRODUCT_NAME[0]}</div>
      </div>
      <div className="splash-name">{PRODUCT_NAME}</div>
      <div className="splash-loading">正在加载...</div>
      <div className="splash-bar" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(progress)}>
        <div className="splash-bar-fill" style={{ width: `${progress}%` }} />
      </div>
      <div className="splash-version">v{PRODUCT_VERSION}</div>
    </div>
  );
}
